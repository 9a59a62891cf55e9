#include "datafile/pakload.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "datafile/bytereader.h"
#include "datafile/datanames.h"
#include "datafile/filebuffer.h"
#include "datafile/loadpak2.h"
#include "engine/betasche.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"

namespace ov {
namespace {

// A stored entry begins with a task identifier and a begin, two words.
constexpr std::size_t kEntryHeadSize = 4;

constexpr std::string_view kWelcome =
    "      Welcome to Orvandel !!\n\n\nThe Windows Time Management System";

// Which file a load reads, for its messages: the data file, the backup taken in its place, or
// the sample.
enum class Source { DataFile, Backup, Sample };

struct LoadedFile {
    Source source = Source::DataFile;
    std::string path;
};

LoadedFile loading;

std::string CorruptFileMessage() {
    switch (loading.source) {
        case Source::Backup:
            return "Error reading data. TIMEDATA.BAK file corrupted: " + loading.path + ".";
        case Source::Sample:
            return "Error reading data. SAMPLE.PAK file corrupted: " + loading.path +
                   ". Reinstalling Orvandel gives a good copy.";
        case Source::DataFile:
            break;
    }
    return "Error reading data. TIMEDATA.PAK file corrupted. The recommended action is for you "
           "to replace it with the backup file. ie. \"C> copy timedata.bak timedata.pak\"";
}

// The damaged-file message, then the end of the program; the files stay as they are.
[[noreturn]] void ReportCorruptFile() {
    ShowWarning(CorruptFileMessage());
    EndProgram(0);
}

// A file the store cannot take in whole is intact: the report says so and never advises
// replacing it with the backup, which would lose the newest data.
void ReportTooLarge() {
    ShowWarning(
        "TIMEDATA.PAK is too large for the scheduler's memory: it holds more activities and days "
        "than the scheduler can keep at once. The file is not damaged and has been left as it "
        "is.");
}

// Ends the load after a memory message: the file cannot be taken in whole.
[[noreturn]] void FailLoading(std::string_view text) {
    ShowNoMemory(text);
    ReportTooLarge();
    EndProgram(0);
}

void RequireThat(bool condition) {
    if (!condition) ReportCorruptFile();
}

// An entry's begin is signed, its sign marking an event that does not fit: -32768 has no
// magnitude to show or compute with.
bool RepresentableBegin(std::uint16_t stored) {
    return stored != 0x8000;
}

// What the loader keeps of a task while the terms are read.
struct LoadedTask {
    std::uint16_t id = 0;
    Handle task = 0;
    std::vector<LocalRef> xentries;  // the exception list, days strictly ascending
    std::vector<DayNumber> days;     // their days, searched without reading the links
    unsigned lastTermWithOccurrence = 0;
};

// Ordering titles folded to upper case bytewise is the order of CompareNoCase (titles hold no
// zero bytes).
std::string Folded(std::string title) {
    for (char& c : title)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return title;
}

class Loader {
  public:
    Loader(ByteReader& reader, bool sample, DaysRead days, Status& status)
        : reader_(reader), sample_(sample), days_(days), status_(status) {}

    int Run();

  private:
    bool ReadHeader();
    int ReadTask();
    void ReadExceptionDays(LoadedTask& loaded, std::uint8_t* rule);
    int ReadTerm();
    int ReadEntry(LocalRef term, LocalRef entry, LocalRef after, DayNumber day);
    int ReadOwnActivity(LocalRef entry, LocalRef after, DayNumber day);
    bool NextIsCounted(DayNumber day);
    int CountOwnActivity();
    void AttachException(LocalRef entry, std::uint8_t* record);
    std::string_view ReadName(std::uint16_t length);
    bool ListActivity(Handle activity, DayNumber daySlot);
    LoadedTask& TaskById(std::uint16_t id);
    DayNumber Shifted(DayNumber day) const;

    ByteReader& reader_;
    bool sample_;
    DaysRead days_;
    Status& status_;
    int shift_ = 0;
    std::vector<LoadedTask> tasks_;   // sorted by id once the task section is read
    std::vector<std::uint16_t> ids_;  // their ids, in the same order
    std::string previousTaskTitle_;
    LocalRef lastTask_ = 0;
    LocalRef lastTerm_ = 0;
    DayNumber previousDay_ = 0;
    unsigned termNumber_ = 0;
};

LocalRef LastLinkOf(LocalRef head) {
    while (LinkNext(head) != 0)
        head = LinkNext(head);
    return head;
}

// Whole weeks between the sample's last save and today: the sample's week becomes this one.
int WeeksToToday(DayNumber lastSave) {
    int behind = static_cast<int>(Today) - static_cast<int>(lastSave);
    int weeks = behind >= 0 ? behind / 7 : -((6 - behind) / 7);
    return 7 * weeks;
}

// The task's xentry for the day, or null.
LocalRef FindXentry(const LoadedTask& loaded, DayNumber day) {
    auto found = std::lower_bound(loaded.days.begin(), loaded.days.end(), day);
    if (found == loaded.days.end() || *found != day) return 0;
    return loaded.xentries[static_cast<std::size_t>(found - loaded.days.begin())];
}

bool IsOneRuleKind(std::uint8_t kind) {
    return kind == EveryNDays || kind == Weekly || kind == Monthly || kind == Annually;
}

DayNumber Loader::Shifted(DayNumber day) const {
    int shifted = day + shift_;
    RequireThat(shifted >= 1 && shifted <= kLastDay);
    return static_cast<DayNumber>(shifted);
}

bool Loader::ReadHeader() {
    const std::uint8_t* header = reader_.Take(kHeaderSize);
    RequireThat(header != nullptr);
    std::memcpy(DataHeader.data(), header, kHeaderSize);
    if (ReadWord(header, kMagicOffset) != kDataFileMagic) {
        ShowWarning("Cannot load Data File. Unrecognizable format");
        // Every orderly exit saves, so a run on an empty store would overwrite the user's
        // file with nothing; only a foreign sample leaves nothing of theirs to lose.
        if (!sample_) EndProgram(0);
        // The run goes on with an empty store, whose header must not keep the foreign counts.
        DataHeader.fill(0);
        return false;
    }
    std::uint16_t version = ReadWord(header, kVersionOffset);
    if (version != kDataFileVersion && version != kOlderDataFileVersion) {
        ShowWarning("Incompatible Datafile Format.");
        EndProgram(0);
    }
    if (HeaderLastSaveDay() == 0) {
        ShowNoMemory("Invalid format of Data file.");
        ReportCorruptFile();
    }
    if (sample_) {
        shift_ = WeeksToToday(HeaderLastSaveDay());
        WriteWord(DataHeader.data(), kFirstSaveDayOffset, 0);
    }
    return true;
}

// The title, valid until the next read of the file.
std::string_view Loader::ReadName(std::uint16_t length) {
    RequireThat(length <= kMaxStoredName);
    const std::uint8_t* bytes = reader_.Take(length);
    RequireThat(bytes != nullptr);
    const char* text = reinterpret_cast<const char*>(bytes);
    // A stored title ends at its first zero byte, as the title block does.
    return {text, strnlen(text, length)};
}

// The activity list is put in title order when it is first read (store/actchain.h).
bool Loader::ListActivity(Handle activity, DayNumber daySlot) {
    return AddToActivityListUnordered(activity, daySlot, status_) != 0;
}

LoadedTask& Loader::TaskById(std::uint16_t id) {
    auto found = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (found == ids_.end() || *found != id) InternalError(modules::kPakload, 60);
    return tasks_[static_cast<std::size_t>(found - ids_.begin())];
}

void Loader::ReadExceptionDays(LoadedTask& loaded, std::uint8_t* rule) {
    LocalRef head = CreateChain(status_);
    if (head == 0) FailLoading("Unable to load data. 03");
    SetRuleExceptions(rule, head);
    LocalRef last = head;
    DayNumber previous = 0;
    for (std::uint16_t i = 0; i < RuleExceptionCount(rule); ++i) {
        LocalRef xentry = AllocLocal(status_, kLongLink);
        if (xentry == 0) FailLoading("Unable to load data. 04");
        std::uint16_t stored = 0;
        RequireThat(reader_.TakeWord(stored) && stored > previous);
        previous = stored;
        const DayNumber day = sample_ ? Shifted(stored) : stored;
        SetLinkItem(xentry, day);
        if (InsertLinkAfter(xentry, last) == 0) InternalError(modules::kPakload, 203);
        last = xentry;
        loaded.xentries.push_back(xentry);
        loaded.days.push_back(day);
    }
}

int Loader::ReadTask() {
    LocalRef link = AllocLocal(status_, kShortLink);
    if (link == 0) FailLoading("Insufficient memory to load data");
    Handle task = AllocGlobal(status_, kActivitySize);
    if (task == 0) FailLoading("Unable to load data. 01");
    std::uint8_t* record = GlobalLock(task);
    if (record == nullptr) InternalError(modules::kPakload, 164);
    const std::uint8_t* stored = reader_.Take(kActivitySize);
    RequireThat(stored != nullptr);
    std::memcpy(record, stored, kActivitySize);
    RequireThat((Flags(record) & (Task | Exception)) == Task && HasRepresentableTimes(record));
    // Completion belongs to one day's occurrence, which is then an exception. Earlier builds
    // could save a task's own record completed (Standard on a completed instance): every
    // occurrence showed done, and archiving a day of them would meet a task's occurrence.
    SetFlags(record, static_cast<std::uint8_t>(Flags(record) & ~Completed));
    std::string_view name = ReadName(ReadWord(record, 0));
    const bool inTitleOrder = tasks_.empty() || Folded(std::string(name)) >= previousTaskTitle_;
    if (inTitleOrder) previousTaskTitle_ = Folded(std::string(name));
    Handle title = AssignName(0, name, status_);
    if (title == 0) {
        GlobalUnlock(task);
        return 0;
    }
    SetNameHandle(record, title);

    Handle rule = AllocGlobal(status_, kRuleSize);
    if (rule == 0) FailLoading("Unable to load data. 02");
    SetTaskRef(record, rule);
    std::uint8_t* ruleBytes = GlobalLock(rule);
    const std::uint8_t* storedRule = reader_.Take(kRuleSize);
    RequireThat(storedRule != nullptr);
    std::memcpy(ruleBytes, storedRule, kRuleSize);
    RequireThat(RuleTaskId(ruleBytes) != 0 && IsOneRuleKind(RuleKindOf(ruleBytes)) &&
                RuleInterval(ruleBytes) != 0);
    LoadedTask loaded{RuleTaskId(ruleBytes), task, {}, {}, 0};
    if (RuleExceptions(ruleBytes) != 0) ReadExceptionDays(loaded, ruleBytes);
    // Without the marker no days follow, whatever the count says; the count then is 0.
    else
        SetRuleExceptionCount(ruleBytes, 0);
    GlobalUnlock(rule);
    GlobalUnlock(task);

    // The task chain is kept in title order. A file lists its tasks in that order; one that
    // does not (another program's idea of the order of letters beyond ASCII, say) is put in
    // order rather than refused.
    SetLinkItem(link, task);
    if (inTitleOrder) {
        InsertLinkAfter(link, lastTask_);
        lastTask_ = link;
    } else {
        InsertByTitle(TaskChain, link, modules::kBeta);
    }
    tasks_.push_back(std::move(loaded));
    return ListActivity(task, kTaskSlot) ? 1 : 0;
}

void Loader::AttachException(LocalRef entry, std::uint8_t* record) {
    LoadedTask& loaded = TaskById(TaskRef(record));
    SetTaskRef(record, loaded.task);
    if (sample_) SetExceptionDay(record, Shifted(ExceptionDay(record)));
    // Each exception replaces the occurrence of one listed day, and only one exception does.
    // It may stand on another day than that occurrence's (juggled there, or moved by its
    // definition): the xentry is the occurrence's.
    LocalRef xentry = FindXentry(loaded, ExceptionDay(record));
    RequireThat(xentry != 0 && LinkExtra(xentry) == 0);
    SetLinkExtra(xentry, entry);
}

int Loader::ReadOwnActivity(LocalRef entry, LocalRef after, DayNumber day) {
    Handle activity = AllocGlobal(status_, kActivitySize);
    if (activity == 0) FailLoading("Unable to load data. 09");
    std::uint8_t* record = GlobalLock(activity);
    if (record == nullptr) FailLoading("GlobalLock failure in pakload");
    const std::uint8_t* stored = reader_.Take(kActivitySize);
    RequireThat(stored != nullptr);
    std::memcpy(record, stored, kActivitySize);
    std::uint8_t flags = Flags(record);
    RequireThat((flags & Task) == 0 && ((flags & Exception) != 0 || TaskRef(record) == 0) &&
                HasRepresentableTimes(record));
    Handle title = AssignName(0, ReadName(ReadWord(record, 0)), status_);
    if (title == 0) FailLoading("Unable to load data. 10");
    SetNameHandle(record, title);
    if ((flags & Exception) != 0) AttachException(entry, record);
    if (GlobalUnlock(activity) != 0) InternalError(modules::kPakload, 290);
    SetEntryActivity(entry, activity);
    if (InsertLinkAfter(entry, after) == 0) InternalError(modules::kPakload, 292);
    return ListActivity(activity, day) ? 1 : 0;
}

// Whether the next entry is an activity of its own, not a changed occurrence, on a day the run
// does not read. It is read ahead (the task identifier, the begin and the record) before its
// entry's block is taken, so that counted and made entries take their blocks in the same order.
bool Loader::NextIsCounted(DayNumber day) {
    if (days_.Holds(day)) return false;
    const std::uint8_t* next = reader_.Peek(kEntryHeadSize + kActivitySize);
    return next != nullptr && ReadWord(next, 0) == 0 &&
           (Flags(next + kEntryHeadSize) & Exception) == 0;
}

// The entry as ReadEntry and ReadOwnActivity read and check it, its four blocks (entry, record,
// title, activity-list link) counted where they would be made and with the same messages.
int Loader::CountOwnActivity() {
    if (!CountLocal(status_, kLongLink)) FailLoading("Unable to load data. 08");
    std::uint16_t id = 0;
    std::uint16_t begin = 0;
    RequireThat(reader_.TakeWord(id) && reader_.TakeWord(begin) && RepresentableBegin(begin));
    if (!CountGlobal(status_, kActivitySize)) FailLoading("Unable to load data. 09");
    const std::uint8_t* record = reader_.Take(kActivitySize);
    RequireThat(record != nullptr);
    RequireThat((Flags(record) & Task) == 0 && TaskRef(record) == 0 &&
                HasRepresentableTimes(record));
    const std::string_view name = ReadName(ReadWord(record, 0));
    if (!CountGlobal(status_, static_cast<std::uint32_t>(name.size() + 1))) {
        ShowNoMemory("Unable to assign activity name");
        FailLoading("Unable to load data. 10");
    }
    if (!CountLocal(status_, kLongLink)) {
        ShowNoMemory("Couldn't add new activity to list");
        return 0;
    }
    ++ActivityCount;
    return 1;
}

int Loader::ReadEntry(LocalRef term, LocalRef entry, LocalRef after, DayNumber day) {
    std::uint16_t id = 0;
    std::uint16_t begin = 0;
    RequireThat(reader_.TakeWord(id) && reader_.TakeWord(begin) && RepresentableBegin(begin));
    SetEntryBegin(entry, static_cast<MinuteOfDay>(begin));
    if (id == 0) return ReadOwnActivity(entry, after, day);

    LoadedTask& loaded = TaskById(id);
    // One occurrence per task and day, and none on a day its exception list speaks for.
    RequireThat(loaded.lastTermWithOccurrence != termNumber_);
    loaded.lastTermWithOccurrence = termNumber_;
    RequireThat(FindXentry(loaded, day) == 0);
    SetEntryActivity(entry, loaded.task);
    if (InsertLinkAfter(entry, after) == 0) InternalError(modules::kPakload, 263);
    SetTermOccurrenceCount(term, static_cast<std::uint16_t>(TermOccurrenceCount(term) + 1));
    return 1;
}

int Loader::ReadTerm() {
    LocalRef term = AllocLocal(status_, kTermSize);
    if (term == 0) FailLoading("Unable to load data. 05");
    const std::uint8_t* stored = reader_.Take(kTermSize);
    RequireThat(stored != nullptr);
    std::memcpy(LocalBytes(term), stored, kTermSize);
    DayNumber day = sample_ ? Shifted(TermDay(term)) : TermDay(term);
    RequireThat(day > previousDay_ && day <= kLastDay);
    previousDay_ = day;
    SetTermDay(term, day);
    ++termNumber_;

    LocalRef link = AllocLocal(status_, kShortLink);
    if (link == 0) FailLoading("Unable to load data. 06");
    SetLinkItem(link, term);
    SetTermOwnLink(term, link);
    LocalRef entries = CreateChain(status_);
    if (entries == 0) FailLoading("Unable to load data. 07");
    SetLinkItem(entries, term);
    SetTermEntries(term, entries);
    SetTermSelectedEntry(term, 0);
    InsertLinkAfter(link, lastTerm_);
    IndexLoadedTerm(term);
    lastTerm_ = link;

    std::uint16_t storedOccurrences = TermOccurrenceCount(term);
    SetTermOccurrenceCount(term, 0);
    LocalRef last = entries;
    for (std::uint16_t i = 0; i < TermEntryCount(term); ++i) {
        if (NextIsCounted(day)) {
            if (CountOwnActivity() == 0) return 0;
            continue;
        }
        LocalRef entry = AllocLocal(status_, kLongLink);
        if (entry == 0) FailLoading("Unable to load data. 08");
        if (ReadEntry(term, entry, last, day) == 0) return 0;
        last = entry;
    }
    RequireThat(TermOccurrenceCount(term) == storedOccurrences);
    return 1;
}

int Loader::Run() {
    if (!ReadHeader()) return 0;
    const std::uint8_t* assumptions = reader_.Take(kActivitySize);
    RequireThat(assumptions != nullptr);
    std::memcpy(LocalBytes(Assumptions), assumptions, kActivitySize);

    lastTask_ = LastLinkOf(TaskChain);
    lastTerm_ = LastLinkOf(TermChain);
    int loaded = 1;
    for (std::uint16_t i = 0; loaded == 1 && i < TaskCount(); ++i)
        loaded = ReadTask();
    std::sort(tasks_.begin(), tasks_.end(),
              [](const LoadedTask& a, const LoadedTask& b) { return a.id < b.id; });
    RequireThat(std::adjacent_find(tasks_.begin(), tasks_.end(), [](const auto& a, const auto& b) {
                    return a.id == b.id;
                }) == tasks_.end());
    for (const LoadedTask& task : tasks_)
        ids_.push_back(task.id);
    std::uint16_t terms = ReadWord(DataHeader.data(), kTermCountOffset);
    for (std::uint16_t i = 0; loaded == 1 && i < terms; ++i)
        loaded = ReadTerm();
    if (loaded == 0) return 0;
    RequireThat(reader_.AtEnd());
    // Earlier builds turned an exception back into a plain occurrence on a day its task's rule
    // no longer gave, and saved it so; past days keep theirs. A file saved on a later day than
    // today's (the clock was set back) holds days it saved as past.
    if (KeepOccurrencesOffTheirRules(Today, kLastDay, status_) == 0) return 0;
    const DayNumber saved = HeaderLastSaveDay();
    return Today < saved ? BringDaysToTheirRules(Today, static_cast<DayNumber>(saved - 1), status_)
                         : 1;
}

bool IsVersion1(ByteReader& reader) {
    const std::uint8_t* magic = reader.Peek(2);
    return magic != nullptr && (ReadWord(magic, 0) == 1 || ReadWord(magic, 0) == 2);
}

int LoadImage(ByteReader& reader, bool sample, DaysRead days, Status& status) {
    const int loaded = IsVersion1(reader) ? ConvertVersion1(reader, status)
                                          : Loader(reader, sample, days, status).Run();
    if (loaded == 0 && status != 0) ReportTooLarge();
    return loaded;
}

// What keeps the file at `path` from being read, as a sentence.
std::string ReadProblemText(const std::string& path, const ReadOutcome& file) {
    switch (file.problem) {
        case ReadProblem::Directory:
            return path + " is a directory, not a file.";
        case ReadProblem::NotAFile:
            return path + " is not a plain file.";
        case ReadProblem::TooLarge:
            return path + " is larger than the " + std::to_string(kMaxDataFileBytes >> 20) +
                   " MB that Orvandel can hold.";
        case ReadProblem::Missing:
        case ReadProblem::Unreadable:
        case ReadProblem::None:
            break;
    }
    return path + " cannot be read: " + std::strerror(file.error) + ".";
}

// A file that is there but cannot be read is no damaged file: the message says what is wrong
// with it, and the run ends without touching it.
[[noreturn]] void RefuseUnreadable(const std::string& path, const ReadOutcome& file) {
    ShowWarning("Cannot load Data File. " + ReadProblemText(path, file));
    EndProgram(0);
}

// The question when only the backup of the data file is there (a failed copy, a mistaken
// delete): it may be the user's only copy of their data.
bool UserTakesBackup(const DataFile& data) {
    std::string directory = data.Directory();
    if (directory.size() > 1) directory.pop_back();
    MessageBoxRequest box;
    box.text = "TIMEDATA.PAK is missing from " + directory +
               ", but TIMEDATA.BAK there holds the last saved data. Use it?";
    box.caption = "Orvandel";
    box.buttons = BoxButtons::YesNo;
    box.icon = BoxIcon::Question;
    box.systemModal = true;
    return UI().ShowMessageBox(box) == BoxAnswer::Yes;
}

int LoadFrom(DataFile& data, Source source, const std::string& path, ByteReader& reader,
             DaysRead days, Status& status) {
    loading = LoadedFile{source, path};
    const bool sample = source == Source::Sample;
    const int loaded = LoadImage(reader, sample, days, status);
    if (loaded == 1) data.NoteLoaded(sample);
    return loaded;
}

// The file is read as the load reaches each part of it, so that no buffer holds it whole.
int LoadFrom(DataFile& data, Source source, const std::string& path, const OpenedFile& file,
             DaysRead days, Status& status) {
    ByteReader reader(file.file.get(), kMaxDataFileBytes, [](int error) {
        RefuseUnreadable(loading.path, ReadOutcome{ReadProblem::Unreadable, error});
    });
    return LoadFrom(data, source, path, reader, days, status);
}

int LoadSample(DataFile& data, const FileLocator& locate, DaysRead days, Status& status) {
    ShowInformation(kWelcome);
    std::optional<std::string> path = locate.find(std::string(kSampleFileName));
    if (!path) return 0;
    WholeFile sample = ReadWholeFile(*path, kMaxDataFileBytes);
    // The program runs without its sample as it does when none is installed.
    if (!sample.Read()) {
        ShowWarning("Cannot load the sample. " + ReadProblemText(*path, sample));
        return 0;
    }
    ByteReader reader(sample.bytes);
    return LoadFrom(data, Source::Sample, *path, reader, days, status);
}

}  // namespace

bool HasRepresentableTimes(const std::uint8_t* record) {
    return PreferredBegin(record) >= 0 && Duration(record) >= 0 && Earliest(record) >= 0 &&
           LatestEnd(record) >= 0;
}

int LoadDataImage(std::span<const std::uint8_t> bytes, bool sample, Status& status, DaysRead days) {
    loading = sample ? LoadedFile{Source::Sample, std::string(kSampleFileName)}
                     : LoadedFile{Source::DataFile, std::string(kDataFileName)};
    ByteReader reader(bytes);
    return LoadImage(reader, sample, days, status);
}

int LoadDataFile(DataFile& data, const FileLocator& locate, Status& status, DaysRead days) {
    if (data.Loaded()) InternalError(modules::kPakload, 88);
    // Where the search finds no file, the name may still be taken by something else (a
    // directory, a pipe): the saves would fail on it at every turn, or replace it.
    OpenedFile file = OpenForReading(data.Path(), kMaxDataFileBytes);
    if (file.Read()) return LoadFrom(data, Source::DataFile, data.Path(), file, days, status);
    if (file.problem != ReadProblem::Missing) RefuseUnreadable(data.Path(), file);

    const std::string backupPath = data.BackupPath();
    OpenedFile backup = OpenForReading(backupPath, kMaxDataFileBytes);
    if (backup.Read() && UserTakesBackup(data))
        return LoadFrom(data, Source::Backup, backupPath, backup, days, status);
    return LoadSample(data, locate, days, status);
}

}  // namespace ov
