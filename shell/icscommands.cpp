/*
 * Exports schedules as an iCalendar file and imports such a file, both from the command line. The
 * export loads the schedules, turns the days into objects and writes one calendar to the output.
 * The import checks the file, claims the data file, loads it and puts each event into the store in
 * memory as it is read. Only when all were taken does it write, first the UIDs and then the data,
 * so an earlier failure leaves the data file as it was.
 */
#include "shell/icscommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "datafile/identfile.h"
#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "exchange/insert.h"
#include "exchange/localzone.h"
#include "exchange/objects.h"
#include "foundation/atomicfile.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/filesearch.h"
#include "foundation/format.h"
#include "foundation/today.h"
#include "icalendar/contentlines.h"
#include "icalendar/icsexport.h"
#include "icalendar/icsimport.h"
#include "shell/schedulerfiles.h"
#include "store/state.h"

namespace ov {
namespace {

// A calendar file, read a piece at a time.
class CalendarFile : public ics::TextSource {
  public:
    // Without blocking: a FIFO opened to be refused must not wait for a writer.
    explicit CalendarFile(const std::string& path)
        : descriptor_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~CalendarFile() override {
        if (descriptor_ >= 0) close(descriptor_);
    }
    // A copy would close the same descriptor a second time.
    CalendarFile(const CalendarFile&) = delete;
    CalendarFile& operator=(const CalendarFile&) = delete;

    int Descriptor() const { return descriptor_; }
    // A read broken off by a signal is repeated, so that it does not pass for the end of the file.
    std::size_t Read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t count = read(descriptor_, buffer, size);
            if (count >= 0) return static_cast<std::size_t>(count);
            if (errno != EINTR) return 0;
        }
    }
    // A FIFO cannot seek, but CanRead turns it away before anything is read.
    bool Rewind() override { return lseek(descriptor_, 0, SEEK_SET) == 0; }

  private:
    int descriptor_;
};

// Whether the file can be imported from, after saying why not: a plain file of the bounds.
bool CanRead(const CalendarFile& file, const std::string& shown, std::FILE* errors) {
    struct stat status {};
    // A failed open leaves a negative descriptor and fstat is then skipped, so errno still holds
    // the reason from open; no other call may come between the two.
    if (file.Descriptor() < 0 || fstat(file.Descriptor(), &status) != 0) {
        std::fprintf(errors, "ov: %s: %s\n", shown.c_str(), std::strerror(errno));
        return false;
    }
    // Comes before the size check, since st_size is sure to give the length of the contents only
    // for a plain file.
    if (!S_ISREG(status.st_mode)) {
        std::fprintf(errors, "ov: %s: not a file\n", shown.c_str());
        return false;
    }
    // A file of exactly the limit passes. The message spells the limit out and has to follow
    // kMaxCalendarBytes.
    if (static_cast<std::size_t>(status.st_size) > kMaxCalendarBytes) {
        std::fprintf(errors, "ov: %s: larger than 8 MiB; nothing was imported\n", shown.c_str());
        return false;
    }
    return true;
}

FileLocator DirectoryFiles(const std::string& directory) {
    // The lambda keeps its own copy of the directory, so the locator may outlive the argument.
    return FileLocator{
        [directory](const std::string& name) { return FindInDirectory(directory, name); },
        directory};
}

bool Exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// The identities of the loaded data file; new ones are written beside it at once, so that the
// next export gives the same UIDs, unless the desktop program runs there (it writes its own).
void ReadIdentities(const DataFile& data) {
    // When the identities cannot be read, the data file is not claimed and the identity file is
    // not written.
    if (!ReadIdentityFile(data) || !ClaimDataFile(data)) return;
    WriteIdentityFile(data);
    ReleaseDataFile(data);
}

std::int64_t Now() {
    // Built from the two globals, not the clock, so they must be set first; it has whole minutes
    // only.
    return MomentOfLocal(Today, CurrentMinute);
}

void PrintOutcomes(const std::vector<ImportOutcome>& outcomes, OutcomeKind kind,
                   const char* heading, std::FILE* out) {
    bool first = true;
    for (const ImportOutcome& outcome : outcomes) {
        if (outcome.kind != kind) continue;
        // The heading goes out with the first match, so a kind without outcomes prints nothing.
        if (first) std::fputs(heading, out);
        first = false;
        std::fprintf(out, "  \"%s\": %s\n", PrintableUtf8(outcome.title).c_str(),
                     PrintableText(outcome.text).c_str());
    }
}

std::size_t CountOf(const std::vector<ImportOutcome>& outcomes, OutcomeKind kind) {
    return static_cast<std::size_t>(std::count_if(
        outcomes.begin(), outcomes.end(), [kind](const auto& o) { return o.kind == kind; }));
}

}  // namespace

bool LoadDataFileToChange(DataFile& data, const FileLocator& files, std::FILE* errors) {
    Status status = 0;
    ConnectEngine();
    // The store must be set up before anything is loaded into it; the new, empty data below needs
    // it too.
    if (!InitialiseStore(status)) return false;
    if (Exists(data.Path())) return LoadDataFile(data, files, status) == 1;
    if (Exists(data.BackupPath())) {
        std::string directory = data.Directory();
        // Drops the closing separator for the message: "/data/" prints as "/data", while "/" stays
        // whole.
        if (directory.size() > 1) directory.pop_back();
        std::fprintf(errors,
                     "ov: TIMEDATA.PAK is missing from %s, but TIMEDATA.BAK there holds the last "
                     "saved data. Nothing was imported: copy TIMEDATA.BAK to TIMEDATA.PAK (or "
                     "start ov there, which offers it) and import again\n",
                     PrintableText(directory).c_str());
        return false;
    }
    // No file is made here; the caller's save does that.
    SetDefaultAssumptions();
    return true;
}

int RunExportIcs(const AgendaRequest& request, const FileLocator& locate, std::FILE* out,
                 std::FILE* errors) {
    DataFile data = LocateDataFile(locate);
    DayNumber first = 0;
    if (int code = LoadSchedules(request, data, locate, first, errors); code != 0) return code;
    ReadIdentities(data);
    // From day 2300, 30 days end at 2329; the sum is capped at kLastDay.
    DayNumber last = static_cast<DayNumber>(std::min<int>(first + request.days - 1, kLastDay));
    const ExportedDays days = ObjectsOfDays(first, last, Now());
    // These days are named on errors and the calendar still goes out. They make the code given to
    // FinishOutput kDayNotBuilt, while tentative events leave it 0.
    for (DayNumber day : days.notBuilt) {
        std::fprintf(errors,
                     "ov: the schedule of %s could not be built: the scheduler's memory is full\n",
                     FormatLongDate(day).c_str());
    }
    std::fputs(WriteCalendar(days.objects, first).c_str(), out);
    if (days.notFitting == 1)
        std::fprintf(errors, "ov: 1 event does not fit its schedule: it is marked tentative\n");
    if (days.notFitting > 1)
        std::fprintf(errors,
                     "ov: %d events do not fit their schedules: they are marked tentative\n",
                     days.notFitting);
    return FinishOutput(out, errors, days.notBuilt.empty() ? 0 : kDayNotBuilt);
}

int RunImportIcs(const std::vector<std::string>& arguments, const std::string& directory,
                 std::FILE* out, std::FILE* errors) {
    // An argument starting with two dashes is taken for an option; a file of such a name can be
    // given as ./--name.
    if (arguments.size() != 1 || arguments[0].rfind("--", 0) == 0) {
        std::fprintf(errors, "usage: ov --import-ics FILE\n");
        return 2;
    }
    const std::string& path = arguments[0];
    const std::string shown = PrintableText(path);
    Today = ReadToday();
    CurrentMinute = ReadClockMinute();
    CalendarFile file(path);
    if (!CanRead(file, shown, errors)) return 1;
    const FileLocator files = DirectoryFiles(directory);
    DataFile data = LocateDataFile(files);
    // Held until this process ends, so that no desktop program starts on the data meanwhile.
    if (!ClaimDataFile(data)) {
        std::fprintf(errors,
                     "ov: Orvandel is running on %s; close it first, since it would write over "
                     "the imported events when it saves. Nothing was imported\n",
                     PrintableText(data.Path()).c_str());
        return 1;
    }
    if (!LoadDataFileToChange(data, files, errors)) return 1;
    ReadIdentityFile(data);
    // Each event goes into the store as it is read; nothing is saved unless all of them did.
    std::vector<ImportOutcome> outcomes;
    // The inserter and ReadCalendar are given the same vector, so the report below covers both.
    ObjectInserter inserter(outcomes);
    Status status = 0;
    bool stored = true;
    // The callback returns what it puts in stored, so a failure to store can be told afterwards
    // from a refusal, which brings its own text.
    std::optional<std::string> refusal = ReadCalendar(
        file, Today, outcomes,
        [&](ImportObject&& object) { return stored = inserter.Take(std::move(object), status); });
    // Returning here drops the events already taken, as they are in memory only.
    if (refusal) {
        std::fprintf(errors, "ov: %s: %s; nothing was imported\n", shown.c_str(),
                     PrintableText(*refusal).c_str());
        return 1;
    }
    if (!stored || !inserter.Finish(status)) {
        std::fprintf(errors, "ov: nothing was imported\n");
        return 1;
    }
    // Counted now, because the vector is emptied before the totals are printed.
    const std::size_t imported = CountOf(outcomes, OutcomeKind::Imported);
    const std::size_t updated = CountOf(outcomes, OutcomeKind::Updated);
    const std::size_t unchanged = CountOf(outcomes, OutcomeKind::Unchanged);
    const std::size_t leftOut = CountOf(outcomes, OutcomeKind::LeftOut);
    const std::string from = "from " + shown + ":\n";
    PrintOutcomes(outcomes, OutcomeKind::Imported, ("Imported " + from).c_str(), out);
    PrintOutcomes(outcomes, OutcomeKind::Updated, ("Updated " + from).c_str(), out);
    PrintOutcomes(outcomes, OutcomeKind::LeftOut, "Left out:\n", out);
    // Assigning a fresh vector gives the memory back, which clear() would not.
    outcomes = std::vector<ImportOutcome>();  // said: the save has their room
    // Without a new or changed event the data file is left alone and the run still succeeds; only
    // the identities are written.
    if (imported + updated == 0) {
        if (unchanged > 0)
            std::fprintf(out, "%zu already in the data file, unchanged.\n", unchanged);
        std::fprintf(out, "Nothing was imported.\n");
        WriteIdentityFile(data);
        return 0;
    }
    // The events' UIDs are what a later import of the file updates them by: without them it
    // would add them all again.
    if (std::optional<ReplaceFailure> failure = WriteIdentityFileAhead(data)) {
        std::fprintf(errors,
                     "ov: the UIDs of the events cannot be kept: %s\nov: nothing was imported\n",
                     PrintableText(DescribeFailure(*failure)).c_str());
        return 1;
    }
    // Saved last: a failure to keep the UIDs has returned by now with the data file untouched.
    if (!WriteDataFile(data)) {
        std::fprintf(errors, "ov: nothing was imported\n");
        return 1;
    }
    // Gives, for example, "3 imported, 1 updated, 5 left out"; updated and unchanged are named
    // only when above zero.
    std::string counts = std::to_string(imported) + " imported";
    if (updated > 0) counts += ", " + std::to_string(updated) + " updated";
    if (unchanged > 0) counts += ", " + std::to_string(unchanged) + " unchanged";
    std::fprintf(out, "%s, %zu left out, into %s\n", counts.c_str(), leftOut,
                 PrintableText(data.Path()).c_str());
    return 0;
}

}  // namespace ov
