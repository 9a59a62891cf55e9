/*
 * Drives the scheduler's store and engine directly, with no window, so that the sync tests can set
 * up activities, sync them with a folder of iCalendar files and read both sides back as plain
 * text. Edits find an entry by its title on a day, open a definition on it, alter the working
 * record and commit it. The store is shared by the whole process, so it is reset and the engine
 * connected again before each test and at a restart. A restart keeps just what was saved to the
 * data file in the test's directory. Day, minute and clock are fixed, which makes the results
 * repeatable.
 */
#include "tests/sync/sync_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datafile/filesearch.h"
#include "datafile/identfile.h"
#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "engine/def.h"
#include "engine/defok.h"
#include "engine/deletion.h"
#include "engine/sched.h"
#include "exchange/localzone.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/link.h"
#include "foundation/today.h"
#include "icalendar/icsimport.h"
#include "store/identity.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes regular files directly in the folder and does not go into subfolders, so conflict copies
// stay out of the main listing. A folder not made yet gives an empty map.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadWhole(entry.path());
    }
    return files;
}

// The day made first, with its occurrences, as showing it makes it.
LocalRef DayChain(DayNumber day) {
    Status status = 0;
    const LocalRef chain = DayEntryChain(day, status);
    EXPECT_NE(chain, 0);
    return chain;
}

// The chain's own reference is its head, not an entry, so the walk starts at the one after it. Of
// two entries with the same title the first in the chain is taken; 0 means none.
LocalRef EntryOf(const std::string& title, DayNumber day) {
    for (LocalRef entry = LinkNext(DayChain(day)); entry != 0; entry = LinkNext(entry)) {
        if (ActivityName(EntryActivity(entry)) == title) return entry;
    }
    return 0;
}

// EXPECT, because ASSERT cannot be used in a function that returns a value: after a failure the
// caller still goes on with this definition.
Definition Begin(const DefinitionTarget& target) {
    Definition definition;
    Status status = 0;
    EXPECT_EQ(BeginDefinition(definition, target, status), 1);
    return definition;
}

void Commit(Definition& definition) {
    Status status = 0;
    EXPECT_EQ(CommitDefinition(definition, status), 1);
    EXPECT_EQ(status, 0);
}

// An activity is given one role at a time, so both role bits are cleared before the new one is
// set; the other flags stay. This also clears the cancelled mark, so a caller that wants it sets
// it afterwards.
void Choose(Definition& definition, std::uint8_t role) {
    std::uint8_t* record = definition.WorkingActivity.data();
    SetFlags(record, static_cast<std::uint8_t>((Flags(record) & ~(Task | Exception)) | role));
    definition.InstanceCancelled = false;
}

Definition Refine(const std::string& title, DayNumber day) {
    const LocalRef entry = EntryOf(title, day);
    EXPECT_NE(entry, 0) << title << " is not on " << FormatDate(day);
    return Begin({entry, 0, false, 0});
}

void FreshStore() {
    ResetStore();
    Status status = 0;
    ASSERT_EQ(InitialiseStore(status), 1);
    ConnectEngine();
}

}  // namespace

// The start is put in as given: 20270104T140000 is a local time without a zone, 20270105T080000Z
// is UTC and shows as 9am in Berlin. The extra lines come without line endings and land inside the
// event, such as an RRULE or a SEQUENCE.
std::string ForeignEvent(const std::string& uid, const std::string& start, const std::string& title,
                         const std::vector<std::string>& more) {
    std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
        "\r\nDTSTAMP:20270104T070000Z\r\nDTSTART:" + start +
        "\r\nDURATION:PT1H\r\nSUMMARY:" + title + "\r\n";
    for (const std::string& line : more)
        text += line + "\r\n";
    return text + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

void SyncTest::SetUp() {
    InstallClock(&clock);
    Today = kMonday;
    CurrentMinute = At(9, 0);
    fs::create_directory(directory);
    FreshStore();
    SetDefaultAssumptions();
    data = DataFile(directory + "/TIMEDATA.PAK");
    ReadIdentityFile(data);
}

// CurrentMinute is left as it is, since SetUp sets it again.
void SyncTest::TearDown() {
    ResetStore();
    InstallClock(nullptr);
    Today = 0;
}

void SyncTest::Save() {
    ASSERT_EQ(WriteDataFile(data), 1);
}

// Acts as a new start of the program: changes made since the last Save are lost. With no data file
// yet, the store begins with the default assumptions, as in SetUp.
void SyncTest::Restart() {
    FreshStore();
    data = DataFile(directory + "/TIMEDATA.PAK");
    Status status = 0;
    if (fs::exists(data.Path())) {
        ASSERT_EQ(LoadDataFile(data, SearchDirectories({directory}), status), 1);
    } else {
        SetDefaultAssumptions();
    }
    ReadIdentityFile(data);
}

SyncOutcome SyncTest::Sync() {
    SyncRequest request;
    request.folder = folder;
    request.data = &data;
    // The moment comes from the test's day and minute, not the machine's clock, so a test that
    // moves these also moves the time of the sync.
    request.now = MomentOfLocal(Today, CurrentMinute);
    request.save = [this](bool storeChanged) {
        return storeChanged ? WriteDataFile(data) == 1 : WriteIdentityFile(data);
    };
    return SyncFolder(request);
}

// The order matters for Choir: day 10 is the Thursday a week after day 3, and has an entry to
// change only once the weekly rule is committed. The changed occurrence belongs to its series, so
// the week makes four calendar items, not five.
void SyncTest::MakeWeek() {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    Insert({"Write report", kMonday + 1, At(14, 0), 90, false, At(13, 0), At(18, 0)});
    Insert({"Holiday", kMonday + 2, 0, 0, false, At(0, 0), At(23, 59)});
    Insert({"Choir", kMonday + 3, At(19, 0), 120});
    MakeWeekly("Choir", kMonday + 3);
    ChangeOccurrence("Choir", kMonday + 10, "Choir concert");
}

void SyncTest::Insert(const NewActivity& activity) {
    Definition definition = Begin({0, 0, true, activity.day});
    std::uint8_t* record = definition.WorkingActivity.data();
    SetPreferredBegin(record, activity.begin);
    SetDuration(record, static_cast<std::int16_t>(activity.duration));
    SetEarliest(record, activity.earliest);
    SetLatestEnd(record, activity.latestEnd);
    // Sets the flags outright instead of adding to them, so a new activity has no role and is not
    // completed.
    SetFlags(record, activity.fixed ? FixedTime : 0);
    definition.Title = activity.title;
    Commit(definition);
}

void SyncTest::Retime(const std::string& title, DayNumber day, MinuteOfDay begin) {
    Definition definition = Refine(title, day);
    SetPreferredBegin(definition.WorkingActivity.data(), begin);
    Commit(definition);
}

void SyncTest::Rename(const std::string& title, DayNumber day, const std::string& newTitle) {
    Definition definition = Refine(title, day);
    definition.Title = newTitle;
    Commit(definition);
}

void SyncTest::MakeWeekly(const std::string& title, DayNumber day) {
    Definition definition = Refine(title, day);
    Choose(definition, Task);
    RuleFields rule;
    rule.kind = Weekly;
    // One bit for each weekday, at the position Weekday gives; only the bit of the given day is
    // set, so a Tuesday goes out as BYDAY=TU.
    rule.weekdays = static_cast<std::uint8_t>(1 << Weekday(day));
    rule.firstDay = day;
    WriteRuleFields(definition.WorkingRecurrence.data(), rule);
    Commit(definition);
}

// Changes the one day and leaves the series: Piano, weekly from January 5, changed on January 12,
// goes out with a RECURRENCE-ID for the 12th beside its rule.
void SyncTest::ChangeOccurrence(const std::string& title, DayNumber day,
                                const std::string& newTitle) {
    Definition definition = Refine(title, day);
    Choose(definition, Exception);
    definition.Title = newTitle;
    Commit(definition);
}

void SyncTest::Cancel(const std::string& title, DayNumber day) {
    Definition definition = Refine(title, day);
    Choose(definition, Exception);
    // Must follow Choose, which clears it.
    definition.InstanceCancelled = true;
    Commit(definition);
}

void SyncTest::ArchiveException(const std::string& title, DayNumber day) {
    const LocalRef entry = EntryOf(title, day);
    ASSERT_NE(entry, 0);
    DeleteException(entry);
    PurgeAllPastCancellations(TaskChain);
}

void SyncTest::Delete(const std::string& title, DayNumber day) {
    const LocalRef entry = EntryOf(title, day);
    ASSERT_NE(entry, 0);
    // For a recurring activity or an exception the day only serves to find it: the whole series
    // goes, with its other occurrences.
    if ((ActivityFlags(EntryActivity(entry)) & (Task | Exception)) != 0) {
        DeleteTaskEverywhere(entry);
    } else {
        DeleteActivityEntry(entry);
    }
}

// Sets the flag in the stored record itself, without opening or committing a definition.
void SyncTest::Complete(const std::string& title, DayNumber day) {
    const LocalRef entry = EntryOf(title, day);
    ASSERT_NE(entry, 0);
    const Handle activity = EntryActivity(entry);
    std::uint8_t* record = LockRecord(activity);
    SetFlags(record, static_cast<std::uint8_t>(Flags(record) | Completed));
    UnlockRecord(activity);
}

// Both end days are included. Walking the days makes them in the store, so this is not a pure
// read. A line looks like "1/4/27 10am fixed Dentist (60)", the last number being the duration in
// minutes.
std::vector<std::string> SyncTest::Holdings(DayNumber first, DayNumber last) {
    std::vector<std::string> lines;
    for (DayNumber day = first; day <= last; ++day) {
        const LocalRef chain = DayChain(day);
        // Begins are read after the day is retimed, so that floating activities show where they
        // now fall.
        RetimeDay(chain);
        for (LocalRef entry = LinkNext(chain); entry != 0; entry = LinkNext(entry)) {
            const Handle activity = EntryActivity(entry);
            const std::uint8_t flags = ActivityFlags(activity);
            const std::uint8_t* record = LockRecord(activity);
            const int duration = Duration(record);
            const MinuteOfDay earliest = Earliest(record);
            const MinuteOfDay latestEnd = LatestEnd(record);
            UnlockRecord(activity);
            std::string line = FormatDate(day) + " " +
                               FormatTime(static_cast<MinuteOfDay>(std::abs(EntryBegin(entry)))) +
                               ((flags & FixedTime) != 0 ? " fixed " : " floating ") +
                               ActivityName(activity) + " (" + std::to_string(duration) + ")";
            // Limits are listed for floating activities only. Zero stands for no limit; midnight
            // is another value, as an all-day event is listed "from 12am to 11:59p".
            if ((flags & FixedTime) == 0 && earliest != 0) line += " from " + FormatTime(earliest);
            if ((flags & FixedTime) == 0 && latestEnd != 0) line += " to " + FormatTime(latestEnd);
            if ((flags & Task) != 0) line += " -r";
            if ((flags & Exception) != 0) line += " -x";
            if ((flags & Completed) != 0) line += " done";
            lines.push_back(line);
        }
    }
    return lines;
}

std::map<std::string, std::string> SyncTest::Folder() const {
    return FilesOf(folder);
}

// Looks at the UID inside the text, since a file's name need not follow from it: call.ics holds
// call@phone.
std::string SyncTest::FolderFile(const std::string& uid) const {
    for (const auto& [name, text] : Folder()) {
        if (UidOfObjectFile(text) == uid) return text;
    }
    return {};
}

// An existing file of that name is replaced whole. The stream is closed at the end of the
// statement, so a sync called next reads the full text.
void SyncTest::WriteFolderFile(const std::string& name, const std::string& text) const {
    fs::create_directories(folder);
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
}

// A name that is not there is no error.
void SyncTest::RemoveFolderFile(const std::string& name) const {
    fs::remove(folder + "/" + name);
}

std::map<std::string, std::string> SyncTest::Conflicts() const {
    return FilesOf(folder + "/conflicts");
}

// A UID can cover several activities, such as the days of one trip, and the title of any of them
// finds it. The title must be the present one: a test that renames or deletes takes the UID
// beforehand.
std::string SyncTest::Uid(const std::string& title) const {
    for (const Identity& identity : AllIdentities()) {
        for (Handle activity : ActivitiesOfUid(identity.uid)) {
            if (ActivityName(activity) == title) return identity.uid;
        }
    }
    return {};
}

}  // namespace ov::test
