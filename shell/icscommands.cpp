#include "shell/icscommands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "datafile/filebuffer.h"
#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "exchange/icsexport.h"
#include "exchange/icsimport.h"
#include "exchange/icsinsert.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/filesearch.h"
#include "foundation/today.h"
#include "shell/schedulerfiles.h"
#include "store/state.h"

namespace ov {
namespace {

// The file's text, or nothing after saying why it cannot be had.
std::optional<std::string> ReadCalendarFile(const std::string& path, std::FILE* errors) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        std::fprintf(errors, "ov: %s: %s\n", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        std::fprintf(errors, "ov: %s: not a file\n", path.c_str());
        return std::nullopt;
    }
    if (static_cast<std::size_t>(status.st_size) > kMaxCalendarBytes) {
        std::fprintf(errors, "ov: %s: larger than 8 MiB; nothing was imported\n", path.c_str());
        return std::nullopt;
    }
    WholeFile file = ReadWholeFile(path, kMaxCalendarBytes);
    if (!file.Read()) {
        std::fprintf(errors, "ov: %s: cannot be read\n", path.c_str());
        return std::nullopt;
    }
    return std::string(file.bytes.begin(), file.bytes.end());
}

FileLocator DirectoryFiles(const std::string& directory) {
    return FileLocator{
        [directory](const std::string& name) { return FindInDirectory(directory, name); },
        directory};
}

bool Exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// The data file, loaded; where there is none, a new, empty one. Only the backup there is no
// place to start a new one: the scheduler's next save would turn the new file into the backup,
// and the data of the old one would be in neither file.
bool LoadImportTarget(DataFile& data, const FileLocator& files, std::FILE* errors) {
    Status status = 0;
    ConnectEngine();
    if (!InitialiseStore(status)) return false;
    if (Exists(data.Path())) return LoadDataFile(data, files, status) == 1;
    if (Exists(data.BackupPath())) {
        std::string directory = data.Directory();
        if (directory.size() > 1) directory.pop_back();
        std::fprintf(errors,
                     "ov: TIMEDATA.PAK is missing from %s, but TIMEDATA.BAK there holds the last "
                     "saved data. Nothing was imported: copy TIMEDATA.BAK to TIMEDATA.PAK (or "
                     "start ov there, which offers it) and import again\n",
                     directory.c_str());
        return false;
    }
    SetDefaultAssumptions();
    return true;
}

void PrintOutcomes(const ImportPlan& plan, bool skipped, std::FILE* out) {
    for (const ImportOutcome& outcome : plan.outcomes) {
        if (outcome.skipped != skipped) continue;
        std::fprintf(out, "  \"%s\": %s\n", PrintableUtf8(outcome.title).c_str(),
                     outcome.text.c_str());
    }
}

std::size_t SkippedCount(const ImportPlan& plan) {
    return static_cast<std::size_t>(std::count_if(plan.outcomes.begin(), plan.outcomes.end(),
                                                  [](const auto& o) { return o.skipped; }));
}

}  // namespace

int RunExportIcs(const AgendaRequest& request, const FileLocator& locate, std::FILE* out,
                 std::FILE* errors) {
    DataFile data = LocateDataFile(locate);
    DayNumber first = 0;
    if (int code = LoadSchedules(request, data, locate, first, errors); code != 0) return code;
    DayNumber last = static_cast<DayNumber>(std::min<int>(first + request.days - 1, kLastDay));
    std::vector<CalendarEvent> events;
    int unplaced = 0;
    int code = 0;
    for (DayNumber day = first; day <= last; ++day) {
        if (LocalRef chain = ResolvedDay(day, errors)) {
            std::vector<CalendarEvent> ofDay = EventsOfDay(chain, day, unplaced);
            events.insert(events.end(), ofDay.begin(), ofDay.end());
        } else {
            code = kDayNotBuilt;
        }
    }
    std::fputs(WriteCalendar(events, first, last).c_str(), out);
    if (unplaced == 1)
        std::fprintf(errors, "ov: 1 event was left out: it does not fit its schedule\n");
    if (unplaced > 1)
        std::fprintf(errors, "ov: %d events were left out: they do not fit their schedules\n",
                     unplaced);
    return code;
}

int RunImportIcs(const std::vector<std::string>& arguments, const std::string& directory,
                 std::FILE* out, std::FILE* errors) {
    if (arguments.size() != 1 || arguments[0].rfind("--", 0) == 0) {
        std::fprintf(errors, "usage: ov --import-ics FILE\n");
        return 2;
    }
    const std::string& path = arguments[0];
    std::optional<std::string> text = ReadCalendarFile(path, errors);
    if (!text) return 1;
    Today = ReadToday();
    CurrentMinute = ReadClockMinute();
    ImportPlan plan;
    if (std::optional<std::string> refusal = ReadCalendar(*text, Today, plan)) {
        std::fprintf(errors, "ov: %s: %s; nothing was imported\n", path.c_str(), refusal->c_str());
        return 1;
    }
    const FileLocator files = DirectoryFiles(directory);
    DataFile data = LocateDataFile(files);
    // Held until this process ends, so that no desktop program starts on the data meanwhile.
    if (!ClaimDataFile(data)) {
        std::fprintf(errors,
                     "ov: Orvandel is running on %s; close it first, since it would write over "
                     "the imported events when it saves. Nothing was imported\n",
                     data.Path().c_str());
        return 1;
    }
    if (!LoadImportTarget(data, files, errors)) return 1;

    std::size_t skipped = SkippedCount(plan);
    std::size_t imported = plan.outcomes.size() - skipped;
    if (imported > 0) {
        std::fprintf(out, "Imported from %s:\n", path.c_str());
        PrintOutcomes(plan, false, out);
    }
    if (skipped > 0) {
        std::fprintf(out, "Left out:\n");
        PrintOutcomes(plan, true, out);
    }
    if (plan.oneTime.empty() && plan.recurring.empty()) {
        std::fprintf(out, "Nothing was imported.\n");
        return 0;
    }
    Status status = 0;
    if (!InsertPlan(plan, status) || !WriteDataFile(data)) {
        std::fprintf(errors, "ov: nothing was imported\n");
        return 1;
    }
    std::fprintf(out, "%zu imported, %zu left out, into %s\n", imported, skipped,
                 data.Path().c_str());
    return 0;
}

}  // namespace ov
