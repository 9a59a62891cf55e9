// The sync of the store with a calendar folder, in this process: what each side's changes do
// to the other, conflicts, what is never deleted, and a sync ended at any of its steps.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "foundation/atomicfile.h"
#include "foundation/today.h"
#include "icalendar/icsimport.h"
#include "store/identity.h"
#include "sync/command.h"
#include "sync/settings.h"
#include "sync/state.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/store_summary.h"
#include "tests/sync/sync_fixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

SyncCounts Counts(const SyncOutcome& outcome) {
    EXPECT_FALSE(outcome.failure) << *outcome.failure;
    return outcome.counts;
}

std::string Text(const SyncCounts& counts) {
    return CountsText(counts);
}

using FolderSyncTest = SyncTest;

TEST_F(FolderSyncTest, AFirstSyncWritesEachObjectOnceAndTwoMoreChangeNothing) {
    MakeWeek();
    Save();
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 4 to it, 0 conflicts");
    const auto files = Folder();
    ASSERT_EQ(files.size(), 4u);
    for (const auto& [name, text] : files) {
        struct stat status {};
        ASSERT_EQ(stat((folder + "/" + name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }
    const std::string choir = FolderFile(Uid("Choir"));
    EXPECT_TRUE(Has(choir, "RRULE:FREQ=WEEKLY")) << choir;
    EXPECT_TRUE(Has(choir, "SUMMARY:Choir concert")) << choir;
    EXPECT_TRUE(Has(choir, "RECURRENCE-ID;TZID=Europe/Berlin:20270114T190000")) << choir;
    const std::string report = FolderFile(Uid("Write report"));
    EXPECT_TRUE(Has(report,
                    "X-ORVANDEL-FLOATING:TRUE\r\nX-ORVANDEL-PREFERRED-BEGIN:14:00\r\n"
                    "X-ORVANDEL-EARLIEST-BEGIN:13:00\r\nX-ORVANDEL-LATEST-END:18:00"))
        << report;
    EXPECT_TRUE(Has(FolderFile(Uid("Holiday")), "DTSTART;VALUE=DATE:20270106"));

    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
    Restart();
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
    EXPECT_EQ(Folder(), files);
}

// A sync that made new UIDs and took nothing in stops when they cannot be kept, and says so.
TEST_F(FolderSyncTest, UidsThatCannotBeKeptStopTheSyncAndAreNamed) {
    MakeWeek();
    Save();
    Insert({"Piano", kMonday + 1, At(17, 0), 45});
    const std::string uids = data.Beside("TIMEDATA.UID");
    fs::remove(uids);
    fs::create_directory(uids);
    const SyncOutcome outcome = Sync();
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(*outcome.failure, uids + " could not be written");
    EXPECT_TRUE(Folder().empty());
}

// The folder alone gives another data file the same days: the planning comes back with it.
TEST_F(FolderSyncTest, TheFolderGivesANewDataFileTheSameDays) {
    MakeWeek();
    Save();
    Counts(Sync());
    const std::vector<std::string> holdings = Holdings();
    for (const char* name : {"TIMEDATA.PAK", "TIMEDATA.UID", "TIMEDATA.SYN"})
        fs::remove(directory + "/" + name);
    Restart();
    EXPECT_EQ(Text(Counts(Sync())), "4 from the server, 0 to it, 0 conflicts");
    EXPECT_EQ(Holdings(), holdings);
    Restart();
    EXPECT_EQ(Holdings(), holdings);
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
}

TEST_F(FolderSyncTest, EventsAddedMovedAndDeletedInTheFolderReachTheStore) {
    Counts(Sync());
    WriteFolderFile("phone.ics", ForeignEvent("phone-1", "20270105T080000Z", "Call Ann"));
    EXPECT_EQ(Text(Counts(Sync())), "1 from the server, 0 to it, 0 conflicts");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/5/27 9am fixed Call Ann (60)"}));

    WriteFolderFile("phone.ics",
                    ForeignEvent("phone-1", "20270106T150000Z", "Call Ann", {"SEQUENCE:1"}));
    EXPECT_EQ(Text(Counts(Sync())), "1 from the server, 0 to it, 0 conflicts");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/6/27 4pm fixed Call Ann (60)"}));
    // Its file stays as the other calendar wrote it.
    EXPECT_TRUE(Has(Folder().at("phone.ics"), "PRODID:-//phone//EN"));

    RemoveFolderFile("phone.ics");
    EXPECT_EQ(Text(Counts(Sync())), "1 from the server, 0 to it, 0 conflicts");
    EXPECT_TRUE(Holdings().empty());
    Restart();
    EXPECT_TRUE(Holdings().empty());
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
}

// What another calendar keeps of an event and the scheduler has no place for (a place, notes,
// attendees, its own properties) stays in its file when the scheduler changes the event, on
// the event and on its changed occurrence; what the scheduler says of it is said once.
TEST_F(FolderSyncTest, WhatAnotherCalendarKeepsOfAnEventStaysWhenItIsChangedHere) {
    const std::vector<std::string> theirs = {
        "LOCATION:Room 4\\, Main St 12", "DESCRIPTION:Bring the contract\r\n  and the keys",
        "ATTENDEE;CN=Ann:mailto:ann@example.org", "X-PHONE-COLOUR:green"};
    std::string weekly = ForeignEvent("weekly-1", "20270105T090000", "Stand-up", theirs);
    weekly.insert(weekly.find("SUMMARY"),
                  "RRULE:FREQ=WEEKLY\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT1H\r\n"
                  "DESCRIPTION:Soon\r\nEND:VALARM\r\n");
    const std::string change = ForeignEvent("weekly-1", "20270112T100000", "Stand-up (late)",
                                            {"RECURRENCE-ID:20270112T090000", "LOCATION:Hall"});
    weekly.insert(weekly.find("END:VCALENDAR"),
                  change.substr(change.find("BEGIN:VEVENT"),
                                change.find("END:VCALENDAR") - change.find("BEGIN:VEVENT")));
    WriteFolderFile("weekly.ics", weekly);
    EXPECT_EQ(Text(Counts(Sync())), "1 from the server, 0 to it, 0 conflicts");
    Rename("Stand-up", kMonday + 1, "Team stand-up");
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 1 to it, 0 conflicts");
    const std::string file = Folder().at("weekly.ics");
    EXPECT_TRUE(Has(file, "SUMMARY:Team stand-up\r\n")) << file;
    for (const std::string& line : theirs)
        EXPECT_TRUE(Has(file, line + "\r\n")) << line << " in " << file;
    EXPECT_TRUE(Has(file, "LOCATION:Hall\r\n")) << file;
    EXPECT_EQ(file.find("SUMMARY:Stand-up\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("DESCRIPTION:Soon"), std::string::npos) << "an alarm's, not the event's";
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
}

// A floating activity moved in another calendar floats on from its new begin.
TEST_F(FolderSyncTest, AFloatingActivityMovedElsewhereFloatsFromItsNewBegin) {
    Insert({"Write report", kMonday + 1, At(14, 0), 90, false, At(13, 0), At(18, 0)});
    Counts(Sync());
    const std::string uid = Uid("Write report");
    std::string text = FolderFile(uid);
    const std::string placed = "DTSTART;TZID=Europe/Berlin:20270105T140000";
    ASSERT_TRUE(Has(text, placed)) << text;
    text.replace(text.find(placed), placed.size(), "DTSTART;TZID=Europe/Berlin:20270107T100000");
    text.replace(text.find("LAST-MODIFIED:"), 30, "SEQUENCE:5\r\nLAST-MODIFIED:20270104T080000Z");
    WriteFolderFile(uid + ".ics", text);
    EXPECT_EQ(Text(Counts(Sync())), "1 from the server, 0 to it, 0 conflicts");
    // Its earliest begin no longer lets it begin there; its latest end does.
    EXPECT_EQ(Holdings(),
              (std::vector<std::string>{"1/7/27 10am floating Write report (90) to 6pm"}));
}

TEST_F(FolderSyncTest, ActivitiesAddedRetimedMadeRecurringChangedAndDeletedReachTheFolder) {
    Counts(Sync());
    Insert({"Piano", kMonday + 1, At(17, 0), 45});
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 1 to it, 0 conflicts");
    const std::string uid = Uid("Piano");
    EXPECT_TRUE(Has(FolderFile(uid), "DTSTART;TZID=Europe/Berlin:20270105T170000"));

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> inTheFile;
    };
    const std::vector<Step> steps = {
        {"retimed",
         [&] { Retime("Piano", kMonday + 1, At(18, 0)); },
         {"DTSTART;TZID=Europe/Berlin:20270105T180000", "SEQUENCE:1"}},
        {"made recurring",
         [&] { MakeWeekly("Piano", kMonday + 1); },
         {"RRULE:FREQ=WEEKLY;BYDAY=TU", "SEQUENCE:2"}},
        {"given an exception",
         [&] { ChangeOccurrence("Piano", kMonday + 8, "Piano recital"); },
         {"RECURRENCE-ID;TZID=Europe/Berlin:20270112T180000", "SUMMARY:Piano recital"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 1 to it, 0 conflicts");
        const std::string text = FolderFile(uid);
        for (const std::string& part : step.inTheFile)
            EXPECT_TRUE(Has(text, part)) << text;
    }
    EXPECT_EQ(Folder().size(), 1u);
    Delete("Piano", kMonday + 1);
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 1 to it, 0 conflicts");
    EXPECT_TRUE(Folder().empty());
}

// Changed on both sides: the later revision wins, the other is kept in the conflicts folder.
TEST_F(FolderSyncTest, AConflictGoesToTheLaterRevisionAndKeepsTheOther) {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    Insert({"Lunch", kMonday, At(12, 0), 60});
    Counts(Sync());
    const std::string dentist = Uid("Dentist");
    const std::string lunch = Uid("Lunch");
    auto theirs = [](std::string text, const std::string& from, const std::string& to,
                     const char* modified) {
        text.replace(text.find(from), from.size(), to);
        const std::size_t at = text.find("LAST-MODIFIED:") + 14;
        text.replace(at, 16, modified);
        return text;
    };
    // Dentist: changed there an hour before the change here (9:00); Lunch: a minute after.
    WriteFolderFile(dentist + ".ics", theirs(FolderFile(dentist), "SUMMARY:Dentist",
                                             "SUMMARY:Dentist there", "20270104T070000Z"));
    WriteFolderFile(lunch + ".ics", theirs(FolderFile(lunch), "SUMMARY:Lunch",
                                           "SUMMARY:Lunch there", "20270104T080100Z"));
    Retime("Dentist", kMonday, At(11, 0));
    Retime("Lunch", kMonday, At(13, 0));
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 2 conflicts");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/4/27 11am fixed Dentist (60)",
                                                    "1/4/27 12pm fixed Lunch there (60)"}));
    EXPECT_TRUE(Has(FolderFile(dentist), "SUMMARY:Dentist\r\n"));
    const auto conflicts = Conflicts();
    ASSERT_EQ(conflicts.size(), 2u);
    std::string kept;
    for (const auto& [name, text] : conflicts)
        kept += text;
    EXPECT_TRUE(Has(kept, "SUMMARY:Dentist there"));
    EXPECT_TRUE(Has(kept, "SUMMARY:Lunch\r\nX-ORVANDEL") || Has(kept, "SUMMARY:Lunch\r\n"));
    EXPECT_TRUE(Has(kept, "DTSTART;TZID=Europe/Berlin:20270104T130000"));
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
}

// Deleted on one side and changed on the other, an object stays, changed.
TEST_F(FolderSyncTest, AChangeWinsOverADeletion) {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    Insert({"Lunch", kMonday, At(12, 0), 60});
    Counts(Sync());
    const std::string lunch = Uid("Lunch");
    RemoveFolderFile(Uid("Dentist") + ".ics");
    Retime("Dentist", kMonday, At(11, 0));
    std::string text = FolderFile(lunch);
    text.replace(text.find("SUMMARY:Lunch"), 13, "SUMMARY:Lunch there");
    WriteFolderFile(lunch + ".ics", text);
    Delete("Lunch", kMonday);
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 2 conflicts");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/4/27 11am fixed Dentist (60)",
                                                    "1/4/27 12pm fixed Lunch there (60)"}));
    EXPECT_EQ(Folder().size(), 2u);
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
}

// Only what the user deleted is deleted: a completed event of a past day that leaves the store
// (archived) keeps its file, also when another calendar changes it later; a lost state deletes
// nothing and adds nothing twice.
TEST_F(FolderSyncTest, OnlyWhatTheUserDeletedGoesFromTheFolder) {
    Insert({"Gym", kMonday, At(7, 0), 60});
    Insert({"Dentist", kMonday, At(10, 0), 60});
    Complete("Gym", kMonday);
    Counts(Sync());
    const std::string gym = Uid("Gym");
    Today = kMonday + 1;
    Delete("Gym", kMonday);  // as the archive frees it
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
    EXPECT_NE(FolderFile(gym), "");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/4/27 10am fixed Dentist (60)"}));

    fs::remove(SyncStatePath(data));
    EXPECT_EQ(Text(Counts(Sync())), "1 from the server, 0 to it, 0 conflicts");
    EXPECT_EQ(Folder().size(), 2u);
    EXPECT_EQ(Holdings().size(), 2u);
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
}

// The days of a recurring activity that passed stay on the other side as they were, when the
// archive takes a completed changed occurrence and the past cancellations are forgotten.
TEST_F(FolderSyncTest, ARecurringActivitysPastStaysAsItWas) {
    Insert({"Choir", kMonday, At(19, 0), 120});
    MakeWeekly("Choir", kMonday);
    ChangeOccurrence("Choir", kMonday + 7, "Choir concert");
    Complete("Choir concert", kMonday + 7);
    Cancel("Choir", kMonday + 14);
    Counts(Sync());
    const std::string uid = Uid("Choir");
    EXPECT_TRUE(Has(FolderFile(uid), "EXDATE;TZID=Europe/Berlin:20270118T190000"));

    Today = kMonday + 15;
    ArchiveException("Choir concert", kMonday + 7);
    Retime("Choir", kMonday + 21, At(20, 0));
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 1 to it, 0 conflicts");
    const std::string text = FolderFile(uid);
    EXPECT_TRUE(Has(text, "DTSTART;TZID=Europe/Berlin:20270104T200000")) << text;
    EXPECT_TRUE(Has(text, "EXDATE;TZID=Europe/Berlin:20270118T200000")) << text;
    EXPECT_TRUE(Has(text, "SUMMARY:Choir concert")) << text;
    EXPECT_TRUE(Has(text, "RECURRENCE-ID;TZID=Europe/Berlin:20270111T200000")) << text;
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
}

TEST_F(FolderSyncTest, FilesThatHoldNoEventAreLeftAlone) {
    Counts(Sync());
    WriteFolderFile("todo.ics",
                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:todo-1\r\nSUMMARY:Buy "
                    "milk\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    WriteFolderFile("broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:broken\r\n");
    WriteFolderFile("empty.ics", "");
    const SyncOutcome outcome = Sync();
    EXPECT_EQ(Text(Counts(outcome)), "0 from the server, 0 to it, 0 conflicts");
    ASSERT_EQ(outcome.notes.size(), 3u);
    EXPECT_TRUE(Has(outcome.notes[0], "broken.ics was left alone")) << outcome.notes[0];
    EXPECT_TRUE(Has(outcome.notes[1], "empty.ics was left alone")) << outcome.notes[1];
    EXPECT_TRUE(Has(outcome.notes[2], "todo.ics was left alone: it is a to-do"))
        << outcome.notes[2];
    EXPECT_TRUE(Holdings().empty());
    EXPECT_EQ(Folder().size(), 3u);
    // The files without an object are said each time; the to-do, once.
    EXPECT_EQ(Sync().notes.size(), 2u);
}

// The sync ended as a kill would end it, at each step that writes a file in turn: the next
// sync completes it, with every change of both sides in both places once.
TEST_F(FolderSyncTest, ASyncEndedAtAnyStepIsCompletedByTheNext) {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    Insert({"Lunch", kMonday, At(12, 0), 60});
    Insert({"Gym", kMonday + 1, At(7, 0), 60});
    Save();
    Counts(Sync());
    // Both sides change: the folder gets a new event and loses one, the store gets a new one,
    // a retimed one and loses one.
    const std::string gym = Uid("Gym");
    WriteFolderFile("phone.ics", ForeignEvent("phone-1", "20270105T080000Z", "Call Ann"));
    RemoveFolderFile(gym + ".ics");
    Insert({"Piano", kMonday + 2, At(17, 0), 45});
    Retime("Lunch", kMonday, At(13, 0));
    Delete("Dentist", kMonday);
    Save();
    const ScratchDirectory saved("ov-sync-scenario");
    const fs::path scenario = saved.Path();
    fs::copy(scratch.Path(), scenario, fs::copy_options::recursive);

    Restart();
    Counts(Sync());
    const std::string store = StoreSummary();
    const auto files = Folder();
    ASSERT_EQ(files.size(), 3u);

    for (unsigned step = 1;; ++step) {
        SCOPED_TRACE(testing::Message() << "ended before step " << step);
        for (const char* part : {"/data", "/calendar"}) {
            fs::remove_all(scratch.Path() + part);
            fs::copy(scenario.string() + part, scratch.Path() + part, fs::copy_options::recursive);
        }
        Restart();
        InjectSaveFault(SaveFault{SaveStep::Open, 5, 1, true, step});
        bool ended = false;
        try {
            Sync();
        } catch (const SimulatedCrash&) {
            ended = true;
        }
        InjectSaveFault(std::nullopt);
        Restart();
        const SyncOutcome next = Sync();
        EXPECT_FALSE(next.failure);
        EXPECT_EQ(next.counts.conflicts, 0);
        Restart();
        EXPECT_EQ(StoreSummary(), store);
        EXPECT_EQ(Folder().size(), files.size());
        for (const auto& [name, text] : files)
            EXPECT_EQ(UidOfObjectFile(Folder()[name]), UidOfObjectFile(text)) << name;
        EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 0 to it, 0 conflicts");
        if (!ended) break;
    }
}

// What the folder cannot take (a full disk) is not counted as gone to the server: it waits
// for the next sync, which writes it and counts it then.
TEST_F(FolderSyncTest, WhatTheFolderCannotTakeIsNotCountedAndWaits) {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    Insert({"Lunch", kMonday, At(12, 0), 60});
    {
        const SmallFileSystem full(folder, 0);
        if (!full.Mounted()) GTEST_SKIP() << "no file system can be mounted here (not root)";
        const SyncOutcome outcome = Sync();
        EXPECT_EQ(Text(outcome.counts), "0 from the server, 0 to it, 0 conflicts");
        EXPECT_EQ(outcome.notes.size(), 2u);
    }
    EXPECT_EQ(Text(Counts(Sync())), "0 from the server, 2 to it, 0 conflicts");
    EXPECT_EQ(Folder().size(), 2u);
}

// The profile's command line is read as a shell reads words, without its expansions; a failed
// command is told in a sentence that repeats no password written into a URL.
TEST(SyncCommandTest, WordsOfTheCommandAndWhyItFailed) {
    const struct {
        const char* line;
        std::optional<std::vector<std::string>> words;
    } lines[] = {
        {"vdirsyncer sync orvandel", {{"vdirsyncer", "sync", "orvandel"}}},
        {"  sh -c 'sleep 1; echo $HOME'\t", {{"sh", "-c", "sleep 1; echo $HOME"}}},
        {"a \"b \\\"c\" d\\ e", {{"a", "b \"c", "d e"}}},
        {"a ''", {{"a", ""}}},
        {"a 'b", std::nullopt},
    };
    for (const auto& line : lines)
        EXPECT_EQ(SplitCommandLine(line.line), line.words) << line.line;

    CommandResult result;
    result.kind = CommandResult::Kind::Failed;
    result.code = 1;
    result.output =
        "Syncing orvandel\nerror: Cannot connect to https://ann:s3cret@cloud.example.org/dav\n"
        "error: Use `-vdebug` to see the full traceback.\n";
    EXPECT_EQ(DescribeCommandFailure({"vdirsyncer", "sync", "orvandel"}, result),
              "vdirsyncer sync orvandel ended with status 1: error: Cannot connect to "
              "https://ann:***@cloud.example.org/dav");
    result.kind = CommandResult::Kind::NotStarted;
    result.code = ENOENT;
    EXPECT_EQ(DescribeCommandFailure({"no-such-program"}, result),
              "no-such-program could not be started: No such file or directory");
    const CommandResult ran = RunCommand({"sh", "-c", "echo said; exit 3"});
    EXPECT_EQ(ran.kind, CommandResult::Kind::Failed);
    EXPECT_EQ(ran.code, 3);
    EXPECT_EQ(ran.output, "said\n");
}

}  // namespace
}  // namespace ov::test
