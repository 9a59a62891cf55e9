// The export and the import as the terminal runs them: files in, files and text out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "datafile/identfile.h"
#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "engine/sched.h"
#include "foundation/atomicfile.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "shell/agenda.h"
#include "shell/icscommands.h"
#include "store/actchain.h"
#include "store/identity.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/captured.h"
#include "tests/support/small_filesystem.h"
#include "wsys/instance.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// The VEVENT blocks of a calendar text whose SUMMARY is `summary`, without their END line.
std::vector<std::string> Blocks(const std::string& text, const std::string& summary) {
    // The search text includes the line end, so a summary that merely begins with the wanted one
    // does not match. Each hit restarts the search one character further on, which collects the
    // events in the order of the file.
    std::vector<std::string> blocks;
    for (std::size_t at = text.find("SUMMARY:" + summary + "\r\n"); at != std::string::npos;
         at = text.find("SUMMARY:" + summary + "\r\n", at + 1)) {
        // The block is cut from the nearest BEGIN:VEVENT before the summary up to the END:VEVENT
        // after it. An alarm nested in the event is therefore part of the block.
        std::size_t begin = text.rfind("BEGIN:VEVENT", at);
        blocks.push_back(text.substr(begin, text.find("END:VEVENT", at) - begin));
    }
    return blocks;
}

// Gives the first event of that summary, or an empty string when there is none, in which no
// expected line can be found.
std::string Block(const std::string& text, const std::string& summary) {
    std::vector<std::string> blocks = Blocks(text, summary);
    return blocks.empty() ? "" : blocks.front();
}

// The value of the first line of the property in the text ("UID" gives what follows "UID:").
std::string Value(const std::string& text, const std::string& property) {
    // The colon must follow the name directly, so a property with parameters, such as
    // DTSTART;TZID=Europe/Berlin, is not found by its bare name. A property that is missing gives
    // an empty string, which the tests use to show that an event has no SEQUENCE.
    std::size_t at = text.find(property + ":");
    if (at == std::string::npos) return "";
    at += property.size() + 1;
    return text.substr(at, text.find("\r\n", at) - at);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Runs exports and imports against a data file in the fixture's directory. Today is Sunday
// 12/20/26 in the Berlin time zone, one hour ahead of UTC in winter, so a stamp of 070000Z in the
// expected text is 8:00 local time.
class CommandsTest : public ExchangeTest {
  protected:
    // A week of schedules: one-time events of every kind on today and tomorrow, and two tasks.
    FileImage Week() const {
        FileImage image;
        image.firstSaveDay = image.lastSaveDay = today;
        // The first number of the rule, 1 here and 2 for the review, is what the day entries below
        // refer to. The position in image.tasks does not matter: the review stands first there,
        // yet an entry {1, 0} is the walk.
        TaskImage walk{{"Walk", At(18, 0), 45, 0, 0, 0, 0, 0, Task | FixedTime},
                       {1, EveryNDays, 0, 1, 0, today}};
        TaskImage review{{"Review", 0, 60, At(10, 0), At(17, 0), 0, 0, 0, Task},
                         {2, Weekly, 0x3E, 1, 0, today}};  // work days
        image.tasks = {review, walk};
        TermImage sunday{today};
        // An entry that begins with 0 carries its own activity, and one that begins with another
        // number is an occurrence of that task. The meeting runs from 9:00 to 10:00 and the
        // dentist begins at 9:30, which gives the day its one conflict. "Tidy up" has no preferred
        // begin and may float between 10:30 and 20:00.
        sunday.entries = {
            {0,
             static_cast<std::int16_t>(At(7, 0)),
             {"Run", At(7, 0), 30, 0, 0, 0, 0, 0, Completed | FixedTime}},
            {0, 0, {"Missed", At(7, 30), 15, 0, 0, 0, 0, 0, FixedTime}},
            {0,
             0,
             {"Meeting", At(9, 0), 60, 0, 0, 0, 10, 0,
              FixedTime | Highlighted | AlarmOn | AlarmAtBegin}},
            {0, 0, {"Dentist", At(9, 30), 30, 0, 0, 0, 0, 0, FixedTime}},
            {0, 0, {"Tidy up", 0, 30, At(10, 30), At(20, 0), 0, -5, 0, AlarmOn | AlarmAtEnd}},
            {1, 0},
        };
        TermImage monday{static_cast<std::uint16_t>(today + 1)};
        // The review appears from this day on because its rule covers Monday to Friday. "Late
        // show" begins at 23:30 and lasts an hour, so it runs past midnight.
        monday.entries = {
            {2, 0}, {1, 0}, {0, 0, {"Late show", At(23, 30), 60, 0, 0, 0, 0, 0, FixedTime}}};
        image.terms = {sunday, monday};
        return image;
    }

    // Loads the data file as the desktop program does, makes a change and saves.
    void ChangeAndSave(const std::function<void()>& change) {
        // The order matters: the store has to be empty and initialised before the load, and the
        // identities are read once the activities are there. They must be in place before the
        // change runs, as EntryTitled searches them and the save has to keep the UIDs of what was
        // edited.
        ResetStore();
        Status status = 0;
        ConnectEngine();
        ASSERT_EQ(InitialiseStore(status), 1);
        DataFile data = LocateDataFile(Locator());
        ASSERT_EQ(LoadDataFile(data, Locator(), status), 1);
        ReadIdentityFile(data);
        change();
        ASSERT_EQ(WriteDataFile(data), 1);
    }

    // Returns the entry of the first identified activity with exactly this title, or 0 when there
    // is none. Activities without an identity are not seen, so it can be used inside ChangeAndSave
    // but not before the identity file is read.
    static LocalRef EntryTitled(const std::string& title) {
        for (const IdentifiedActivity& activity : IdentifiedActivities()) {
            if (ActivityName(activity.activity) == title)
                return FindEntryAnywhere(activity.activity);
        }
        return 0;
    }
};

TEST_F(CommandsTest, ExportsEveryEventWhereTheSchedulerPlacesIt) {
    WriteData(Week());
    std::string out, errors;
    // The conflict between the meeting and the dentist is reported on the error output, yet the
    // export still counts as a success and returns 0.
    ASSERT_EQ(Export({"--days", "2"}, out, errors), 0) << errors;
    EXPECT_EQ(errors, "ov: 1 event does not fit its schedule: it is marked tentative\n");
    EXPECT_EQ(out.find("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvandel//ov 2.0//EN\r\n"), 0u);
    EXPECT_TRUE(Has(out, "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"));
    const std::string run = Block(out, "Run");
    // The UID is generated, so it is taken from the block itself. The rest is compared in full,
    // which also fixes the order of the properties and shows that a completed event gets a
    // category and no alarm.
    EXPECT_EQ(run, "BEGIN:VEVENT\r\nUID:" + Value(run, "UID") +
                       "\r\nDTSTAMP:20261220T070000Z\r\nLAST-MODIFIED:20261220T070000Z\r\n"
                       "DTSTART;TZID=Europe/Berlin:20261220T070000\r\nDURATION:PT30M\r\n"
                       "SUMMARY:Run\r\nCATEGORIES:COMPLETED\r\n");
    EXPECT_TRUE(Has(Block(out, "Missed"), "DTSTART;TZID=Europe/Berlin:20261220T073000\r\n"))
        << "its time has passed, and it is there";
    EXPECT_FALSE(Has(Block(out, "Missed"), "STATUS"));
    EXPECT_TRUE(Has(Block(out, "Dentist"),
                    "T093000\r\nDURATION:PT30M\r\nSUMMARY:Dentist\r\n"
                    "STATUS:TENTATIVE\r\n"))
        << "it begins before the meeting ends";
    // The alarm of 10 minutes tied to the begin becomes a trigger of -PT10M, before the event. For
    // "Tidy up" the value is -5 and tied to the end, which turns into PT5M after the end.
    EXPECT_TRUE(Has(Block(out, "Meeting"),
                    "DTSTART;TZID=Europe/Berlin:20261220T090000\r\nDURATION:PT1H\r\n"
                    "SUMMARY:Meeting\r\nPRIORITY:1\r\nBEGIN:VALARM\r\n"
                    "ACTION:DISPLAY\r\nDESCRIPTION:Meeting\r\nTRIGGER:-PT10M\r\n"));
    EXPECT_TRUE(Has(Block(out, "Tidy up"), "DTSTART;TZID=Europe/Berlin:20261220T103000\r\n"))
        << "a floating event at its scheduled begin";
    EXPECT_TRUE(Has(Block(out, "Tidy up"), "TRIGGER;RELATED=END:PT5M\r\n"));
    EXPECT_TRUE(Has(Block(out, "Late show"),
                    "DTSTART;TZID=Europe/Berlin:20261221T233000\r\nDURATION:PT1H\r\n"));
    // Each recurring activity once, with its rule.
    ASSERT_EQ(Blocks(out, "Walk").size(), 1u);
    EXPECT_TRUE(Has(Block(out, "Walk"),
                    "DTSTART;TZID=Europe/Berlin:20261220T180000\r\n"
                    "DURATION:PT45M\r\nSUMMARY:Walk\r\nRRULE:FREQ=DAILY\r\n"));
    ASSERT_EQ(Blocks(out, "Review").size(), 1u);
    // The rule starts on Sunday the 20th, but Sunday is not one of its days. The event therefore
    // begins on Monday the 21st, its first real occurrence, at 10:00, the earliest time the review
    // may take.
    EXPECT_TRUE(Has(Block(out, "Review"), "DTSTART;TZID=Europe/Berlin:20261221T100000\r\n"));
    EXPECT_TRUE(Has(Block(out, "Review"), "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r\n"));
}

// As the agenda: a day whose schedule cannot be made (the store's memory is full) is named and
// fails the run, and the calendar holds the other days.
TEST_F(CommandsTest, ADayThatCannotBeBuiltFailsTheExport) {
    WriteData(FileImage{});
    // Beyond the start's four blocks, each day takes three: the eighth is the second day's.
    FailNthAllocation(HeapKind::Local, 8);
    const CapturedOutput out, errors;
    // The three days begin with Monday 12/21. Local blocks 5 to 7 belong to that day, so the
    // eighth request fails on Tuesday 12/22, the day named in the message.
    AgendaRequest request{"tomorrow", 3};
    EXPECT_EQ(RunExportIcs(request, Locator(), out.File(), errors.File()), kDayNotBuilt);
    // The fault is withdrawn before anything else runs, so that it cannot fail a later allocation.
    ClearAllocationFaults();
    // Keeps the newline in the result. For a text without one, find gives npos, and npos + 1 wraps
    // to 0, so the result is empty instead of the whole text.
    const auto firstLine = [](const std::string& text) {
        return text.substr(0, text.find('\n') + 1);
    };
    EXPECT_EQ(firstLine(errors.Text()),
              "ov: the schedule of Tuesday 12/22/26 could not be built: the scheduler's memory "
              "is full\n");
    EXPECT_EQ(firstLine(out.Text()), "BEGIN:VCALENDAR\r\n");
}

// A calendar that cannot be written out whole (a full disk) fails the export: a script that
// then publishes the file would publish part of it.
TEST_F(CommandsTest, ACalendarThatCannotBeWrittenFailsTheExport) {
    WriteData(FileImage{});
    // Opening this Linux device succeeds, but writing to it fails with "No space left on device".
    // As stdio buffers its output, the error may not show until the buffer is flushed, so the
    // export has to notice it there too.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const CapturedOutput errors;
    EXPECT_EQ(RunExportIcs(AgendaRequest{"today", 30}, Locator(), full, errors.File()), 1);
    std::fclose(full);
    EXPECT_EQ(errors.Text(), "ov: the output could not be written: No space left on device\n");
}

// A recurring activity is one event: its rule, its end, an EXDATE for a cancelled occurrence,
// and an overriding instance for a changed one and for one that floats elsewhere on its day.
TEST_F(CommandsTest, ARecurringActivityIsOneEventWithItsRuleAndItsExceptions) {
    const DayNumber monday = static_cast<DayNumber>(today + 1);
    FileImage image;
    image.firstSaveDay = image.lastSaveDay = today;
    // The rule runs on work days until today + 60, which is 2/18/27. It lists two exception days,
    // Tuesday the 22nd and Wednesday the 23rd. What becomes of each depends on whether a changed
    // activity exists for it.
    TaskImage standup{
        {"Standup", At(9, 0), 15, 0, 0, 0, 0, 0, Task | FixedTime},
        {1,
         Weekly,
         0x3E,
         1,
         0,
         today,
         static_cast<std::uint16_t>(today + 60),
         true,
         {static_cast<std::uint16_t>(today + 2), static_cast<std::uint16_t>(today + 3)}}};
    TaskImage stretch{{"Stretch", At(8, 0), 30, At(8, 0), At(12, 0), 0, 0, 0, Task},
                      {2, EveryNDays, 0, 1, 0, today}};
    image.tasks = {standup, stretch};
    // The changed occurrence starts as a copy of the standup. taskRef ties it to rule 1 and
    // exceptionDay names the Wednesday it replaces, while its own begin moves from 9:00 to 11:00.
    // Tuesday gets no such activity and so counts as cancelled.
    ActivityImage later = standup.activity;
    later.flags = Exception | FixedTime;
    later.taskRef = 1;
    later.exceptionDay = static_cast<std::uint16_t>(today + 3);
    later.preferredBegin = At(11, 0);
    TermImage first{monday};
    // A fixed call at 8:00 pushes the floating stretch to 8:30 that day.
    first.entries = {{0, 0, {"Call", At(8, 0), 30, 0, 0, 0, 0, 0, FixedTime}}, {2, 0}, {1, 0}};
    TermImage wednesday{static_cast<std::uint16_t>(today + 3)};
    wednesday.entries = {{2, 0}, {0, 0, later}};
    image.terms = {first, wednesday};
    WriteData(image);
    std::string out, errors;
    ASSERT_EQ(Export({"--days", "7"}, out, errors), 0) << errors;
    ASSERT_EQ(Blocks(out, "Standup").size(), 2u) << out;
    const std::string master = Blocks(out, "Standup")[0];
    const std::string changed = Blocks(out, "Standup")[1];
    EXPECT_TRUE(Has(master, "DTSTART;TZID=Europe/Berlin:20261221T090000\r\n"));
    // UNTIL is given in UTC: the last occurrence at 9:00 in Berlin is 080000Z in February.
    EXPECT_TRUE(Has(master, "RRULE:FREQ=WEEKLY;UNTIL=20270218T080000Z;BYDAY=MO,TU,WE,TH,FR\r\n"));
    EXPECT_TRUE(Has(master, "EXDATE;TZID=Europe/Berlin:20261222T090000\r\n"));
    // Both events share one UID, and RECURRENCE-ID tells them apart. It holds the time the rule
    // would have given, 9:00, while DTSTART holds the new time, 11:00.
    EXPECT_EQ(Value(changed, "UID"), Value(master, "UID"));
    EXPECT_TRUE(Has(changed, "DTSTART;TZID=Europe/Berlin:20261223T110000\r\n"));
    EXPECT_TRUE(Has(changed, "RECURRENCE-ID;TZID=Europe/Berlin:20261223T090000\r\n"));
    ASSERT_EQ(Blocks(out, "Stretch").size(), 2u) << "the master and the Monday it floats later";
    EXPECT_TRUE(Has(Blocks(out, "Stretch")[0], "DTSTART;TZID=Europe/Berlin:20261220T080000\r\n"));
    EXPECT_TRUE(Has(Blocks(out, "Stretch")[1],
                    "DTSTART;TZID=Europe/Berlin:20261221T083000\r\n"
                    "DURATION:PT30M\r\nSUMMARY:Stretch\r\n"
                    "RECURRENCE-ID;TZID=Europe/Berlin:20261221T080000"));
}

// An occurrence of last week juggled into the days exported is there, and so the event begins
// with it.
TEST_F(CommandsTest, AnOccurrenceMovedInFromBeforeTheDaysIsExported) {
    // Friday is 12/18, two days before the first exported day. The rule began on Sunday 12/13 and
    // lists that Friday as an exception.
    const auto friday = static_cast<std::uint16_t>(today - 2);
    FileImage image;
    image.firstSaveDay = image.lastSaveDay = today;
    TaskImage standup{
        {"Standup", At(9, 0), 15, 0, 0, 0, 0, 0, Task | FixedTime},
        {1, Weekly, 0x3E, 1, 0, static_cast<std::uint16_t>(today - 7), 0, true, {friday}}};
    image.tasks = {standup};
    ActivityImage moved = standup.activity;
    moved.flags = Exception | FixedTime;
    moved.taskRef = 1;
    moved.exceptionDay = friday;
    moved.preferredBegin = At(16, 0);
    TermImage tuesday{static_cast<std::uint16_t>(today + 2)};
    // Tuesday holds two standups: its own at 9:00 and Friday's, moved to 16:00.
    tuesday.entries = {{1, 0}, {0, 0, moved}};
    image.terms = {tuesday};
    WriteData(image);
    std::string out, errors;
    ASSERT_EQ(Export({"--days", "7"}, out, errors), 0) << errors;
    ASSERT_EQ(Blocks(out, "Standup").size(), 2u) << out;
    // The master begins on Friday the 18th, although the export covers the 20th onwards. Without
    // that start, the RECURRENCE-ID of the moved occurrence would name a day before the event
    // begins. The occurrences between the rule's start and that Friday are left out.
    EXPECT_TRUE(Has(Blocks(out, "Standup")[0], "DTSTART;TZID=Europe/Berlin:20261218T090000\r\n"));
    EXPECT_TRUE(Has(Blocks(out, "Standup")[1], "DTSTART;TZID=Europe/Berlin:20261222T160000\r\n"));
    EXPECT_TRUE(
        Has(Blocks(out, "Standup")[1], "RECURRENCE-ID;TZID=Europe/Berlin:20261218T090000\r\n"));
}

// A file an earlier build saved holds a weekly walk's occurrence on a Tuesday, which the load
// makes the exception of its day: the export has it, as a day added to the rule and changed,
// and an import of the export brings it back as that.
TEST_F(CommandsTest, AChangeOfADayTheRuleNoLongerGivesIsExportedAndComesBack) {
    WriteData(OffRuleOccurrenceImage(static_cast<std::uint16_t>(today + 1)));
    std::string original, again, out, errors;
    ASSERT_EQ(Export({"--days", "7"}, original, errors), 0) << errors;
    ASSERT_EQ(Blocks(original, "Walk").size(), 2u) << original;
    // The rule gives Mondays, so Tuesday the 22nd has to be added through RDATE. The second event
    // then overrides that added day, with a RECURRENCE-ID equal to its own begin because the time
    // did not change.
    EXPECT_TRUE(Has(Blocks(original, "Walk")[0],
                    "RRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
                    "RDATE;TZID=Europe/Berlin:20261222T090000\r\n"));
    EXPECT_TRUE(Has(Blocks(original, "Walk")[1],
                    "DTSTART;TZID=Europe/Berlin:20261222T090000\r\nDURATION:PT30M\r\n"
                    "SUMMARY:Walk\r\nRECURRENCE-ID;TZID=Europe/Berlin:20261222T090000\r\n"));

    WriteFile("walk.ics", original);
    // With the data file and its UIDs gone, the import has nothing to fall back on but the
    // calendar text. The two VEVENT blocks in it come back as one recurring activity.
    for (const char* name : {"TIMEDATA.PAK", "TIMEDATA.UID"})
        fs::remove(directory + "/" + name);
    ASSERT_EQ(Import(directory + "/walk.ics", out, errors), 0) << errors;
    EXPECT_TRUE(Has(out, "\"Walk\": recurring from Mon 12/21/26 at 9am\n1 imported")) << out;
    EXPECT_EQ(Agenda({"12/22/26"}),
              "Tuesday 12/22/26 <+2> 1 event occupying :30 \n"
              " 9:00a Walk -rx (:30)\n");
    ASSERT_EQ(Export({"--days", "7"}, again, errors), 0);
    // The comparison covers the whole text, so UIDs, time stamps and the order of the events must
    // survive the round trip as well.
    EXPECT_EQ(again, original);

    // The rule ended on the Monday: from the Tuesday on its changes alone are there.
    FileImage ended = OffRuleOccurrenceImage(static_cast<std::uint16_t>(today + 1));
    // The last day of the rule is now Monday the 21st, and the export below starts on the 22nd. No
    // regular occurrence is left in that range, only the changed days, Tuesday the 22nd and Monday
    // the 28th.
    ended.tasks[0].rule.lastDay = static_cast<std::uint16_t>(today + 1);
    WriteData(ended);
    fs::remove(directory + "/TIMEDATA.UID");
    ASSERT_EQ(Export({"12/22/26", "--days", "7"}, out, errors), 0) << errors;
    const std::vector<std::string> walks = Blocks(out, "Walk");
    // One master and two overrides. The master has no RRULE: it begins on the first changed day,
    // the 22nd, and lists the 28th as an RDATE, and each of the two days has its own overriding
    // event.
    ASSERT_EQ(walks.size(), 3u) << out;
    EXPECT_TRUE(Has(walks[0], "DTSTART;TZID=Europe/Berlin:20261222T090000\r\n"));
    EXPECT_TRUE(Has(walks[0], "RDATE;TZID=Europe/Berlin:20261228T090000\r\n"));
    EXPECT_FALSE(Has(walks[0], "RRULE"));
    EXPECT_TRUE(Has(walks[1], "RECURRENCE-ID;TZID=Europe/Berlin:20261222T090000\r\n"));
    EXPECT_TRUE(Has(walks[2], "RECURRENCE-ID;TZID=Europe/Berlin:20261228T090000\r\n"));
}

// Each activity keeps its UID through the program's edits and saves, and every export says
// so; a revision raises its SEQUENCE.
TEST_F(CommandsTest, AnActivityKeepsItsUidThroughEditsAndSaves) {
    WriteData(Week());
    std::string first, second, errors;
    ASSERT_EQ(Export({"--days", "2"}, first, errors), 0);
    EXPECT_TRUE(fs::exists(directory + "/TIMEDATA.UID")) << "the new UIDs are kept at once";
    // A second export must read the UIDs kept by the first. Newly generated ones would make the
    // two texts differ.
    ASSERT_EQ(Export({"--days", "2"}, second, errors), 0);
    EXPECT_EQ(second, first);

    // 8:30 in Berlin is 073000Z, the LAST-MODIFIED expected below for the event that is edited
    // from here on.
    clock.Set(LocalTime{2026, 12, 20, 8, 30});
    ChangeAndSave([] {
        Status status = 0;
        // The handle is fetched by the old title, before the rename makes that title impossible to
        // find. The activity is then sorted into the list again, as its name has changed.
        Handle meeting = EntryActivity(EntryTitled("Meeting"));
        AssignName(NameHandle(LockRecord(meeting)), "Board meeting", status);
        UnlockRecord(meeting);
        ResortActivity(meeting, Today);
        Handle late = EntryActivity(EntryTitled("Late show"));
        SetPreferredBegin(LockRecord(late), At(22, 0));
        UnlockRecord(late);
        // The third kind of edit: the entry moves to another day while its activity stays the
        // same, so the UID has to stay too.
        ASSERT_NE(MoveEntryToDay(EntryTitled("Tidy up"), static_cast<DayNumber>(Today + 1), status),
                  0);
    });
    std::string after;
    ASSERT_EQ(Export({"--days", "2"}, after, errors), 0);
    EXPECT_EQ(Value(Block(after, "Board meeting"), "UID"), Value(Block(first, "Meeting"), "UID"));
    for (const char* title : {"Late show", "Tidy up", "Run", "Walk"})
        EXPECT_EQ(Value(Block(after, title), "UID"), Value(Block(first, title), "UID")) << title;
    EXPECT_EQ(Value(Block(after, "Board meeting"), "SEQUENCE"), "1");
    EXPECT_EQ(Value(Block(after, "Board meeting"), "LAST-MODIFIED"), "20261220T073000Z");
    EXPECT_TRUE(Has(Block(after, "Tidy up"), "20261221T"));
    // "Run" was not edited, so it has no SEQUENCE at all, whereas the renamed meeting has reached
    // 1.
    EXPECT_EQ(Value(Block(after, "Run"), "SEQUENCE"), "");
}

// Exported, imported into a new data file and exported again, the days are the same; and the
// export imported where it came from changes nothing.
TEST_F(CommandsTest, WhatGoesOutComesBackTheSame) {
    WriteData(Week());
    std::string original, again, out, errors;
    ASSERT_EQ(Export({"--days", "7"}, original, errors), 0);
    WriteFile("week.ics", original);
    const std::string data = ReadFile("TIMEDATA.PAK");
    // The file goes back into the data it came from. The eight events are the six one-off
    // activities of Week and its two tasks; a recurring task counts once, however many days it
    // occurs on. The data file must stay the same byte for byte.
    ASSERT_EQ(Import(directory + "/week.ics", out, errors), 0) << errors;
    EXPECT_EQ(out, "8 already in the data file, unchanged.\nNothing was imported.\n");
    EXPECT_EQ(ReadFile("TIMEDATA.PAK"), data);

    // Both files are removed, so the UIDs in the second export can come from nowhere but the
    // calendar.
    fs::remove(directory + "/TIMEDATA.PAK");
    fs::remove(directory + "/TIMEDATA.UID");
    ASSERT_EQ(Import(directory + "/week.ics", out, errors), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(Has(out, "8 imported, 0 left out, into " + directory + "/TIMEDATA.PAK\n")) << out;
    EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.BAK")) << "there was no data file before";
    ASSERT_EQ(Export({"--days", "7"}, again, errors), 0);
    EXPECT_EQ(again, original);
}

TEST_F(CommandsTest, AnImportAddsToTheDataFileAndKeepsThePreviousAsTheBackup) {
    WriteData(Week());
    std::string before = ReadFile("TIMEDATA.PAK");
    WriteFile(
        "one.ics",
        Calendar(Event({"UID:x", "DTSTART:20261221T120000", "DURATION:PT45M", "SUMMARY:Lunch"})));
    std::string out, errors;
    ASSERT_EQ(Import(directory + "/one.ics", out, errors), 0) << errors;
    EXPECT_EQ(out, "Imported from " + directory +
                       "/one.ics:\n  \"Lunch\": on Mon 12/21/26 at 12pm\n"
                       "1 imported, 0 left out, into " +
                       directory + "/TIMEDATA.PAK\n");
    // The backup is an exact copy of the data file as it was before the import.
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), before);
    // The four events take 60 + 45 + 45 + 60 = 210 minutes, or 3:30. The gaps of 1:00, 5:15 and
    // 4:45 add up to 11:00, so the day is 210 / 870 full, shown as 24%.
    EXPECT_EQ(Agenda({"tomorrow"}),
              "Monday 12/21/26 <+1> 4 events occupying 3:30 (11:00 free) 24% full\n"
              "10:00a Review -r (1:00)\n"
              "11:00a FREE (1:00)\n"
              "12:00p Lunch (:45)\n"
              "12:45p FREE (5:15)\n"
              " 6:00p Walk -r (:45)\n"
              " 6:45p FREE (4:45)\n"
              "11:30p Late show (1:00)\n");
}

// Importing a file again updates what it brought when the file has a newer revision (a higher
// SEQUENCE, else a later LAST-MODIFIED or DTSTAMP) and adds nothing twice.
TEST_F(CommandsTest, ImportingAgainUpdatesWhatTheFileBrought) {
    // Produces successive revisions of the same three events. The parameters change the lunch and
    // the yoga, while the holidays stay the same in every revision and serve as the event that
    // must be reported as unchanged.
    auto file = [](const char* lunchSequence, const char* lunchTitle, const char* yogaStamp,
                   const char* yogaRule) {
        std::vector<std::string> lines = Event({"UID:lunch", "DTSTAMP:20261201T000000Z",
                                                lunchSequence, "SUMMARY:" + std::string(lunchTitle),
                                                "DTSTART:20261221T120000", "DURATION:PT45M"});
        for (const auto& event :
             {Event({"UID:yoga", std::string("DTSTAMP:") + yogaStamp, "SUMMARY:Yoga",
                     "DTSTART:20261222T070000", "DURATION:PT1H", yogaRule}),
              Event({"UID:day", "DTSTAMP:20261201T000000Z", "SUMMARY:Holidays",
                     "DTSTART;VALUE=DATE:20261224", "DTEND;VALUE=DATE:20261226"})})
            lines.insert(lines.end(), event.begin(), event.end());
        return Calendar(lines);
    };
    WriteFile("work.ics", file("SEQUENCE:0", "Lunch", "20261201T000000Z", "RRULE:FREQ=WEEKLY"));
    std::string out, errors;
    ASSERT_EQ(Import(directory + "/work.ics", out, errors), 0) << errors;
    const std::string data = ReadFile("TIMEDATA.PAK");
    // The same file again has the same sequences and stamps, so nothing counts as newer and the
    // data file is not changed.
    ASSERT_EQ(Import(directory + "/work.ics", out, errors), 0) << errors;
    EXPECT_EQ(out, "3 already in the data file, unchanged.\nNothing was imported.\n");
    EXPECT_EQ(ReadFile("TIMEDATA.PAK"), data);

    // The two events become newer in different ways. The lunch keeps its DTSTAMP and raises
    // SEQUENCE from 0 to 1; the yoga has no SEQUENCE and gets a later DTSTAMP.
    WriteFile("work.ics",
              file("SEQUENCE:1", "Lunch with Sam", "20261215T000000Z", "RRULE:FREQ=DAILY;COUNT=3"));
    ASSERT_EQ(Import(directory + "/work.ics", out, errors), 0) << errors;
    EXPECT_EQ(out, "Updated from " + directory + "/work.ics:\n" +
                       "  \"Lunch with Sam\": on Mon 12/21/26 at 12pm\n"
                       "  \"Yoga\": recurring from Tue 12/22/26 at 7am until 12/24/26\n"
                       "0 imported, 2 updated, 1 unchanged, 0 left out, into " +
                       directory + "/TIMEDATA.PAK\n");
    // COUNT=3 turns the daily yoga into the 22nd, 23rd and 24th. On Thursday the holiday is an
    // entry of no length at midnight, which leaves 7:00 free before the yoga: 60 / 480 is 12.5%,
    // shown as 12%.
    EXPECT_EQ(Agenda({"12/21/26", "--days", "4"}),
              "Monday 12/21/26 <+1> 1 event occupying :45 \n"
              "12:00p Lunch with Sam (:45)\n"
              "Tuesday 12/22/26 <+2> 1 event occupying 1:00 \n"
              " 7:00a Yoga -r (1:00)\n"
              "Wednesday 12/23/26 <+3> 1 event occupying 1:00 \n"
              " 7:00a Yoga -r (1:00)\n"
              "Thursday 12/24/26 <+4> 2 events occupying 1:00 (7:00 free) 12% full\n"
              "12:00a Holidays (:00)\n"
              "12:00a FREE (7:00)\n"
              " 7:00a Yoga -r (1:00)\n");
}

// An all-day event comes back as one: a date, and for several days one event over them.
TEST_F(CommandsTest, AllDayEventsGoOutAsAllDayEvents) {
    // DTEND names the day after the last one, so the trip covers the 22nd, 23rd and 24th. The
    // birthday has no DTEND and lasts one day.
    WriteFile("days.ics",
              Calendar({"BEGIN:VEVENT", "UID:trip", "DTSTAMP:20261201T000000Z", "SUMMARY:Trip",
                        "DTSTART;VALUE=DATE:20261222", "DTEND;VALUE=DATE:20261225", "END:VEVENT",
                        "BEGIN:VEVENT", "UID:bday", "DTSTAMP:20261201T000000Z", "SUMMARY:Birthday",
                        "DTSTART;VALUE=DATE:20261221", "END:VEVENT"}));
    std::string out, errors;
    ASSERT_EQ(Import(directory + "/days.ics", out, errors), 0) << errors;
    std::string exported;
    ASSERT_EQ(Export({"--days", "7"}, exported, errors), 0);
    // The three days come out as a single event with the UID and the stamp they were imported
    // with.
    EXPECT_EQ(Block(exported, "Trip"),
              "BEGIN:VEVENT\r\nUID:trip\r\nDTSTAMP:20261201T000000Z\r\n"
              "LAST-MODIFIED:20261201T000000Z\r\n"
              "DTSTART;VALUE=DATE:20261222\r\nDTEND;VALUE=DATE:20261225\r\n"
              "SUMMARY:Trip\r\n");
    // The export writes the end that the imported birthday lacked, one day after its start.
    EXPECT_TRUE(Has(Block(exported, "Birthday"),
                    "DTSTART;VALUE=DATE:20261221\r\nDTEND;VALUE=DATE:20261222\r\n"));
    // A day of the trip changed is an event of its own.
    ChangeAndSave([] {
        // Each day of the trip is an activity of its own in the store. The second one is found by
        // a UID made of the event's UID and the date, which it also keeps in the export once it is
        // changed.
        Handle second = 0;
        for (const IdentifiedActivity& activity : IdentifiedActivities()) {
            if (IdentityOf(activity.activity)->uid == "trip-20261223") second = activity.activity;
        }
        ASSERT_NE(second, 0);
        SetFlags(LockRecord(second), Highlighted);
        UnlockRecord(second);
    });
    ASSERT_EQ(Export({"--days", "7"}, exported, errors), 0);
    // The highlighted 23rd no longer matches its neighbours, so the one event splits into three:
    // the day before it, the day itself with its priority, and the day after.
    ASSERT_EQ(Blocks(exported, "Trip").size(), 3u);
    EXPECT_EQ(Value(Blocks(exported, "Trip")[1], "UID"), "trip-20261223");
    EXPECT_TRUE(Has(Blocks(exported, "Trip")[1], "PRIORITY:1"));
}

// Whatever stops an import, the data file stays as it was and nothing is left beside it.
TEST_F(CommandsTest, AFailedImportChangesNothing) {
    WriteData(Week());
    const std::string before = ReadFile("TIMEDATA.PAK");
    WriteFile("bad.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\n");
    WriteFile("good.ics", Calendar(Event({"SUMMARY:x", "DTSTART:20261221T090000"})));
    // The name holds a sequence that clears the screen and one that sets a window title. In the
    // expected message each control character is replaced by a question mark and the printable
    // rest stays.
    WriteFile("\x1b[2J\x1b]0;owned\x07.ics", "BEGIN:VEVENT\r\n");
    fs::create_directory(directory + "/folder");
    { std::ofstream(directory + "/huge.ics"); }
    // 9u << 20 is 9 MiB, just over the limit of 8 MiB named in the message. Resizing gives the
    // file its length without writing that much data.
    fs::resize_file(directory + "/huge.ics", 9u << 20);
    // Only the last case sets a fault. Its calendar is good, so the import gets as far as the save
    // and fails at the rename; the other cases are stopped by the file they name.
    struct Case {
        const char* name;
        std::string file;
        const char* message;
        std::optional<SaveFault> fault = std::nullopt;
    } cases[] = {
        {"broken", directory + "/bad.ics",
         "bad.ics: line 2: the VEVENT begun there is not ended; nothing was imported\n"},
        {"a name with escape sequences", directory + "/\x1b[2J\x1b]0;owned\x07.ics",
         "/?[2J?]0;owned?.ics: it is not an iCalendar file: it does not begin with "
         "BEGIN:VCALENDAR; nothing was imported\n"},
        {"missing", directory + "/none.ics", "none.ics: No such file or directory\n"},
        {"a directory", directory + "/folder", "folder: not a file\n"},
        {"too large", directory + "/huge.ics",
         "huge.ics: larger than 8 MiB; nothing was imported\n"},
        {"the save fails", directory + "/good.ics", "ov: nothing was imported\n",
         SaveFault{SaveStep::Rename}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InjectSaveFault(c.fault);
        std::string out, errors;
        EXPECT_EQ(Import(c.file, out, errors), 1);
        // Withdrawn before the checks, so the fault cannot reach the next case or anything that
        // saves after this test.
        InjectSaveFault(std::nullopt);
        EXPECT_TRUE(Has(errors, c.message)) << errors;
        EXPECT_FALSE(Has(errors + out, "\x1b")) << "nothing of the file name reaches the terminal";
        EXPECT_EQ(ReadFile("TIMEDATA.PAK"), before);
        EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.BAK"));
        // A temporary file left behind would show that a failed save did not clean up after
        // itself.
        EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.PAK.tmp"));
    }
}

// The desktop program would write its own store over the imported events when it saves, also
// when the import reaches its data file through a link from another directory.
TEST_F(CommandsTest, AnImportIsRefusedWhileTheDesktopProgramRuns) {
    WriteData(Week());
    const std::string before = ReadFile("TIMEDATA.PAK");
    WriteFile("good.ics", Calendar(Event({"SUMMARY:x", "DTSTART:20261221T090000"})));
    fs::create_directory(directory + "/linked");
    fs::create_symlink(directory + "/TIMEDATA.PAK", directory + "/linked/TIMEDATA.PAK");
    // The pipe lets the child report that it has claimed the directory. Without it the import
    // could run before the claim is made and would not be refused.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The claim is made in a second process that stands in for the desktop program, so the import
    // meets it from outside, as it would in real use.
    pid_t desktop = fork();
    if (desktop == 0) {
        bool claimed = wsys::ClaimDataDirectory(directory);
        (void)!write(ready[1], &claimed, 1);
        // The child has to stay alive, since its claim is what the import must run into. It waits
        // here until the signal below ends it; _exit would leave without running the test
        // program's own exit handlers.
        pause();
        _exit(0);
    }
    bool claimed = false;
    // Blocks until the child has written its byte, so the claim is settled before the first
    // import.
    ASSERT_EQ(read(ready[0], &claimed, 1), 1);
    ASSERT_TRUE(claimed);
    // The canonical path resolves links, so the same message is expected whether the import goes
    // to the directory itself or through the linked one.
    const std::string refusal = "Orvandel is running on " +
                                fs::canonical(directory + "/TIMEDATA.PAK").string() +
                                "; close it first";
    for (const std::string& into : {directory, directory + "/linked"}) {
        SCOPED_TRACE(into);
        std::string out, errors;
        EXPECT_EQ(Import(directory + "/good.ics", out, errors, into), 1);
        EXPECT_NE(errors.find(refusal), std::string::npos) << errors;
    }
    kill(desktop, SIGTERM);
    // Reaps the child, which also makes sure it is gone before the test goes on.
    waitpid(desktop, nullptr, 0);
    EXPECT_EQ(ReadFile("TIMEDATA.PAK"), before);
    // Replacing the data file through the link could have left an ordinary file in its place; the
    // link has to be there still.
    EXPECT_TRUE(fs::is_symlink(directory + "/linked/TIMEDATA.PAK"));
}

// Beside a lone backup a new data file of imported events alone would become the backup at the
// scheduler's next save, and the older data would be in neither file: the import refuses and
// says how to go on from the backup, which then takes the events.
TEST_F(CommandsTest, AnImportNextToALoneBackupIsRefusedUntilTheBackupIsTakenUp) {
    const std::vector<std::uint8_t> week = Week().Bytes();
    // The week is written as the backup alone, with no data file beside it.
    WriteFile("TIMEDATA.BAK", std::string(week.begin(), week.end()));
    WriteFile("good.ics", Calendar(Event({"SUMMARY:Dentist", "DTSTART:20261221T090000"})));
    std::string out, errors;
    EXPECT_EQ(Import(directory + "/good.ics", out, errors), 1);
    EXPECT_NE(errors.find("ov: TIMEDATA.PAK is missing from " + directory +
                          ", but TIMEDATA.BAK there holds the last saved data. Nothing was "
                          "imported: copy TIMEDATA.BAK to TIMEDATA.PAK"),
              std::string::npos)
        << errors;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.PAK"));
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), std::string(week.begin(), week.end()));

    // Follows the advice given in the message. The backup stays in place, and the same import is
    // now accepted.
    fs::copy_file(directory + "/TIMEDATA.BAK", directory + "/TIMEDATA.PAK");
    ASSERT_EQ(Import(directory + "/good.ics", out, errors), 0) << errors;
    const std::string monday = Agenda({"12/21/26"});
    // The week has a dentist too, but on Sunday. On Monday's agenda the title can come only from
    // the import, while "Late show" can come only from the backup.
    EXPECT_NE(monday.find("Dentist"), std::string::npos) << monday;
    EXPECT_NE(monday.find("Late show"), std::string::npos) << monday;
}

// An import ended at any step of its save (killed there, or failed there with a full disk)
// and done again brings each event in once: what a later import updates the events by, their
// UIDs, is never lost on the way.
TEST_F(CommandsTest, AnImportEndedAtAnyStepOfItsSaveAddsNothingTwice) {
    // A newer revision of the lunch that first.ics brings: the stamp is equal, but the sequence is
    // 1. With the dinner added, the second file makes the import update one event and add another
    // in the same save.
    const std::vector<std::string> lunch =
        Event({"UID:lunch", "DTSTAMP:20261201T000000Z", "SEQUENCE:1", "SUMMARY:Lunch with Sam",
               "DTSTART:20261221T120000", "DURATION:PT45M"});
    std::vector<std::string> lines = Event(
        {"UID:dinner", "DTSTAMP:20261201T000000Z", "SUMMARY:Dinner", "DTSTART:20261221T190000"});
    lines.insert(lines.end(), lunch.begin(), lunch.end());
    WriteFile("first.ics", Calendar(Event({"UID:lunch", "DTSTAMP:20261201T000000Z", "SUMMARY:Lunch",
                                           "DTSTART:20261221T120000"})));
    WriteFile("again.ics", Calendar(lines));
    // The dinner has no length, so it adds a fifth event but no time: 3:30 is the sum of 1:00,
    // :45, :45 and 1:00. It splits the evening gap into :15 and 4:30, and the free time stays at
    // 11:00.
    const std::string monday =
        "Monday 12/21/26 <+1> 5 events occupying 3:30 (11:00 free) 24% full\n"
        "10:00a Review -r (1:00)\n"
        "11:00a FREE (1:00)\n"
        "12:00p Lunch with Sam (:45)\n"
        "12:45p FREE (5:15)\n"
        " 6:00p Walk -r (:45)\n"
        " 6:45p FREE (:15)\n"
        " 7:00p Dinner (:00)\n"
        " 7:00p FREE (4:30)\n"
        "11:30p Late show (1:00)\n";
    std::string out, errors;
    // Two kinds of end are tried at each step: a crash, thrown as SimulatedCrash so that nothing
    // after that step runs, and a failure that the save sees and can handle.
    for (bool crash : {true, false}) {
        // The number of steps is not fixed here. The loop raises step until an import finishes
        // without reaching it, so steps added to the save later are covered too.
        for (unsigned step = 1;; ++step) {
            SCOPED_TRACE(testing::Message()
                         << (crash ? "killed" : "failed") << " at step " << step);
            for (const char* name : {"TIMEDATA.PAK", "TIMEDATA.BAK", "TIMEDATA.UID"})
                fs::remove(directory + "/" + name);
            // Every round starts from the same week with the first revision of the lunch imported,
            // so no round depends on what the one before it left behind.
            WriteData(Week());
            ASSERT_EQ(Import(directory + "/first.ics", out, errors), 0) << errors;
            InjectSaveFault(SaveFault{SaveStep::Open, ENOSPC, 1, crash, step});
            try {
                // The result is not checked, because the import may succeed or fail depending on
                // the step. What counts is the state that the next import finds.
                Import(directory + "/again.ics", out, errors);
            } catch (const SimulatedCrash&) {
            }
            // Read while the fault is still set. A count below step means the save was over before
            // the fault could strike, and this round was an undisturbed import.
            const bool reached = StepsCounted() >= step;
            InjectSaveFault(std::nullopt);
            // The first repeat completes whatever the ended import left undone, and the second
            // must find both events present. Had their UIDs been lost, the events would be added
            // again and the agenda would show them twice.
            ASSERT_EQ(Import(directory + "/again.ics", out, errors), 0) << errors;
            ASSERT_EQ(Import(directory + "/again.ics", out, errors), 0) << errors;
            EXPECT_EQ(out, "2 already in the data file, unchanged.\nNothing was imported.\n");
            EXPECT_EQ(Agenda({"tomorrow"}), monday);
            if (!reached) break;
        }
    }
}

// With no room for the UIDs beside the data file, nothing is imported, and the message says why.
TEST_F(CommandsTest, AnImportWithoutRoomForTheUidsImportsNothing) {
    const std::string into = directory + "/small";
    // Two blocks of 4096 bytes have to hold the data file and whatever the import writes beside
    // it.
    SmallFileSystem small(into, 2 * 4096);
    // Mounting needs privileges the test run may lack, in which case the test is skipped and does
    // not fail.
    if (!small.Mounted()) GTEST_SKIP() << "needs a small file system of its own (root)";
    const std::vector<std::uint8_t> week = Week().Bytes();
    WriteFile("small/TIMEDATA.PAK", std::string(week.begin(), week.end()));
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) {
        // The long UIDs are there to fill the space: 60 letters and one or two digits each make 10
        // * 61 + 50 * 62 = 3710 bytes for the UIDs alone.
        const std::vector<std::string> event =
            Event({"UID:" + std::string(60, 'u') + std::to_string(i), "SUMMARY:Call",
                   "DTSTAMP:20261201T000000Z", "DTSTART:20261222T090000"});
        lines.insert(lines.end(), event.begin(), event.end());
    }
    WriteFile("calls.ics", Calendar(lines));
    std::string out, errors;
    EXPECT_EQ(Import(directory + "/calls.ics", out, errors, into), 1);
    EXPECT_TRUE(Has(errors, "ov: the UIDs of the events cannot be kept: " + into +
                                "/TIMEDATA.UID could not be written: "))
        << errors;
    EXPECT_TRUE(Has(errors, "ov: nothing was imported\n")) << errors;
    // The UIDs could not be kept, so the data file must not have taken the events either. Events
    // without their UIDs would be added a second time by the next import.
    EXPECT_EQ(ReadFile("small/TIMEDATA.PAK"), std::string(week.begin(), week.end()));

    // The same import succeeds once there is room, which shows that the failed one left nothing in
    // the way. The repeat then recognises the 60 events by their UIDs.
    small.MakeRoom();
    ASSERT_EQ(Import(directory + "/calls.ics", out, errors, into), 0) << errors;
    ASSERT_EQ(Import(directory + "/calls.ics", out, errors, into), 0) << errors;
    EXPECT_EQ(out, "60 already in the data file, unchanged.\nNothing was imported.\n");
}

}  // namespace
}  // namespace ov::test
