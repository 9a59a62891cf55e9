// Undo and redo as a user meets them: each change to the store taken back with Ctrl+Z (or
// Alt+Backspace), the shown day and its selection with it, saved, and the next start showing
// the store as it was before the change.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/datafile_image.h"
#include "tests/support/driver.h"
#include "tests/support/row_name.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

constexpr std::uint16_t kMonday = 17003;  // 20 July 2026
constexpr std::uint8_t kCompleted = 0x01;
constexpr std::uint8_t kFixed = 0x02;
constexpr std::uint8_t kTask = 0x04;

// Monday: the walk (daily), the dentist 9:00 to 10:00, a call at 10:30; Sunday, done before
// the run: a run at 7:00.
test::FileImage Week() {
    test::FileImage image;
    image.lastSaveDay = kMonday;
    image.lastSaveMinute = 301;
    test::TaskImage walk{{"Walk", 421, 30, 0, 0, 0, 0, 0, kTask | kFixed},
                         {1, 1, 0, 1, 0, kMonday - 30}};
    image.tasks = {walk};
    test::TermImage sunday{kMonday - 1};
    sunday.entries.push_back({0, 421, {"Run", 421, 30, 0, 0, 0, 0, 0, kCompleted | kFixed}});
    test::TermImage monday{kMonday};
    monday.entries.push_back({1, 421, {}});
    monday.entries.push_back({0, 541, {"Dentist", 541, 60, 0, 0, 0, 0, 0, kFixed}});
    monday.entries.push_back({0, 631, {"Call", 631, 30, 0, 0, 0, 0, 0, kFixed}});
    image.terms = {sunday, monday};
    return image;
}

// The rows a dump of Monday's window shows, without the window's number and caption.
std::string MondayRows(const DriverRun& run, std::size_t index) {
    const std::vector<std::string> dumps = run.ScheduleDumps("\"text\": \"Monday 7/20/26 ");
    if (index >= dumps.size()) return "no dump " + std::to_string(index);
    const std::string& dump = dumps[index];
    const std::size_t from = dump.find("\"rows\": ");
    return dump.substr(from, dump.find(", \"focus\"") - from);
}

// The rows without the selection: a new start selects what its keys select.
std::string Unselected(std::string rows) {
    const std::string selected = "\"inverted\": true";
    for (std::size_t at = rows.find(selected); at != std::string::npos; at = rows.find(selected))
        rows.replace(at, selected.size(), "\"inverted\": false");
    return rows;
}

struct ChangeCase {
    const char* name;
    const char* change;  // on Monday, its dentist selected
};

const ChangeCase kChanges[] = {
    {"insert", "key Insert\ntype Coffee\nclick 1\n"},
    {"refine", "key Enter\ntype Dentist again\nclick 1\n"},
    {"juggle", "key Ctrl+Right\n"},
    {"juggle a week", "key Ctrl+F8\n"},
    {"move later", "key Ctrl+Down\n"},
    {"fix", "key F2\n"},
    {"highlight", "key F3\n"},
    {"complete", "key Space\n"},
    {"delete", "answer yes\nkey Delete\n"},
    {"complete an occurrence", "key Up\nkey Space\nkey Down\n"},
    {"delete every occurrence", "key Up\nanswer yes\nanswer yes\nkey Delete\nkey Down\n"},
};

class UndoEndToEnd : public testing::TestWithParam<ChangeCase> {};

// The change, then undo: Monday as it was, its dentist selected again, and so at the next
// start. The change, undo and redo: as the change left it, and so at the next start.
TEST_P(UndoEndToEnd, UndoAndRedoPutTheStoreAndTheDayBack) {
    const ChangeCase& c = GetParam();
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", Week().Bytes());
    // Sunday lies before today: the program opens on it and today; Monday is made the shown day.
    const std::string start =
        "clock 2026-07-20 06:00\ncommand SingleSchedule\ncommand ShowToday\nkey Down\n";
    DriverRun undone =
        sandbox.Run(start + "dump\n" + c.change + "command ShowToday\ndump\nkey Ctrl+Z\ndump\n");
    ASSERT_EQ(undone.exitCode, 0) << undone.errors;
    const std::string before = MondayRows(undone, 0);
    EXPECT_NE(before, MondayRows(undone, 1)) << "the change changed nothing";
    // The selection is that of the moment before the change (after the keys that led to it).
    EXPECT_EQ(Unselected(MondayRows(undone, 2)), Unselected(before));
    DriverRun restarted = sandbox.Run(start + "dump\n");
    ASSERT_EQ(restarted.exitCode, 0) << restarted.errors;
    EXPECT_EQ(Unselected(MondayRows(restarted, 0)), Unselected(before));

    SchedulerSandbox again;
    again.WriteFile("TIMEDATA.PAK", Week().Bytes());
    DriverRun redone = again.Run(start + c.change +
                                 "command ShowToday\ndump\nkey Alt+Backspace\nkey Ctrl+Y\n"
                                 "command ShowToday\ndump\n");
    ASSERT_EQ(redone.exitCode, 0) << redone.errors;
    const std::string changed = MondayRows(redone, 0);
    EXPECT_EQ(Unselected(MondayRows(redone, 1)), Unselected(changed));
    DriverRun restartedAgain = again.Run(start + "dump\n");
    ASSERT_EQ(restartedAgain.exitCode, 0) << restartedAgain.errors;
    EXPECT_EQ(Unselected(MondayRows(restartedAgain, 0)), Unselected(changed));
}

INSTANTIATE_TEST_SUITE_P(Changes, UndoEndToEnd, testing::ValuesIn(kChanges), test::NamedRow());

std::string TextRun(const char* text) {
    return std::string("\"text\": \"") + text + "\"";
}

// A juggle shows the next day; its undo shows Monday again with the event selected. Undo
// reaches back step by step, redo forward again; the menu greys what there is none of.
TEST(UndoEndToEnd, StepsGoBackInTurnWithTheDayTheyWereMadeOn) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", Week().Bytes());
    DriverRun run = sandbox.Run(
        "clock 2026-07-20 06:00\ncommand SingleSchedule\ncommand ShowToday\n"
        "dump menu\n"
        "key Down\nkey Ctrl+Right\n"
        "key Insert\ntype Coffee\nclick 1\n"
        "key Ctrl+Z\ndump\n"
        "key Ctrl+Z\ndump\n"
        "dump menu\n"
        "key Ctrl+Z\n"
        "key Ctrl+Y\nkey Ctrl+Y\ndump\n"
        "dump menu\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> tuesday = run.ScheduleDumps("\"text\": \"Tuesday 7/21/26 ");
    ASSERT_EQ(tuesday.size(), 2u);
    EXPECT_EQ(tuesday[0].find(TextRun("Coffee (:10)")), std::string::npos);
    EXPECT_NE(tuesday[0].find(TextRun("Dentist (1:00)")), std::string::npos);
    // Redone, the insert shows the day it was made on, the new event selected.
    EXPECT_NE(tuesday[1].find(TextRun("Coffee (:10)") +
                              ", \"font\": \"normal\", \"grey\": false, \"inverted\": true"),
              std::string::npos)
        << tuesday[1];
    const std::vector<std::string> monday = run.ScheduleDumps("\"text\": \"Monday 7/20/26 ");
    ASSERT_EQ(monday.size(), 1u);
    EXPECT_NE(monday[0].find(TextRun("Dentist (1:00)") +
                             ", \"font\": \"normal\", \"grey\": false, \"inverted\": true"),
              std::string::npos)
        << monday[0];

    const std::vector<std::string> menus = run.LinesWith("{\"menu\"");
    ASSERT_EQ(menus.size(), 3u);
    const std::string undoItem = "\"text\": \"&Undo\\tCtrl+Z\", \"checked\": false, \"grey\": ";
    const std::string redoItem = "\"text\": \"R&edo\\tCtrl+Y\", \"checked\": false, \"grey\": ";
    const struct {
        bool undoGreyed;
        bool redoGreyed;
    } greyed[] = {{true, true}, {true, false}, {false, true}};
    for (std::size_t i = 0; i < menus.size(); ++i) {
        EXPECT_NE(menus[i].find(undoItem + (greyed[i].undoGreyed ? "true" : "false")),
                  std::string::npos)
            << i << ": " << menus[i];
        EXPECT_NE(menus[i].find(redoItem + (greyed[i].redoGreyed ? "true" : "false")),
                  std::string::npos)
            << i;
    }
}

// The title of the selected row (its runs inverted) in the list window of dump `index`.
std::string SelectedListRow(const DriverRun& run, std::size_t index) {
    const std::vector<std::string> lists =
        run.LinesWith("\"class\": \"ScheduleClass\", \"title\": \"\"");
    if (index >= lists.size()) return "no dump " + std::to_string(index);
    const std::string& list = lists[index];
    const std::size_t at = list.find("\"inverted\": true");
    if (at == std::string::npos) return "none";
    const std::string key = "\"text\": \"";
    const std::size_t text = list.rfind(key, list.find("}]}", at)) + key.size();
    return list.substr(text, list.find(" (", text) - text);
}

// In the activities list, undo of a delete selects the activity it brings back (Sunday's run)
// and redo the one the delete left selected: not the shown day's event (the walk) that a list
// laid out anew starts from.
TEST(UndoEndToEnd, TheListGetsItsSelectionBack) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", Week().Bytes());
    DriverRun run = sandbox.Run(
        "clock 2026-07-20 06:00\ncommand ShowToday\ncommand ActivitiesList\ndump\n"
        "key Up\nanswer yes\nkey Delete\ndump\nkey Ctrl+Z\ndump\nkey Ctrl+Y\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(SelectedListRow(run, 0), "Walk");
    EXPECT_EQ(SelectedListRow(run, 1), "Dentist");
    EXPECT_EQ(SelectedListRow(run, 2), "Run");
    EXPECT_EQ(SelectedListRow(run, 3), "Dentist");
}

// The UIDs of TIMEDATA.UID, one a line.
std::vector<std::string> Uids(const SchedulerSandbox& sandbox) {
    const std::vector<std::uint8_t> bytes = sandbox.ReadFile("TIMEDATA.UID");
    std::vector<std::string> uids;
    std::string line;
    for (char c : std::string(bytes.begin(), bytes.end())) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.find("@orvandel") != std::string::npos)
            uids.push_back(line.substr(0, line.find('\t')));
        line.clear();
    }
    return uids;
}

// A deleted event, saved without it, comes back by undo with the UID it had for the calendars
// it is exchanged with: the next save's TIMEDATA.UID names the same UIDs as before.
TEST(UndoEndToEnd, AnUndoneDeletionGivesTheEventItsUidBack) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", Week().Bytes());
    // The first run's close archives Sunday's run.
    ASSERT_EQ(sandbox.Run("clock 2026-07-20 06:00\n").exitCode, 0);
    const std::vector<std::string> before = Uids(sandbox);
    ASSERT_EQ(before.size(), 3u) << "the walk, the dentist, the call";
    DriverRun run = sandbox.Run(
        "clock 2026-07-20 06:00\ncommand SingleSchedule\ncommand ShowToday\nkey Down\n"
        "answer yes\nkey Delete\ntick\nkey Ctrl+Z\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Uids(sandbox), before);
}

std::string Archive(const SchedulerSandbox& sandbox) {
    const std::vector<std::uint8_t> bytes = sandbox.ReadFile("ov-Jul26.arc");
    return std::string(bytes.begin(), bytes.end());
}

const char* kRunLine = " 7/19/26    7am   :30 Run\n";

// Sunday, done before the run and untouched by it, is offered at the first save and
// archived; undoing the change made before that save leaves it in the archive, and out of
// the store, so that it is in the one or the other, once.
TEST(UndoEndToEnd, AnArchivedDayStaysInTheArchiveThroughUndo) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", Week().Bytes());
    DriverRun run = sandbox.Run(
        "clock 2026-07-20 06:00\ncommand SingleSchedule\n"
        "key Down\nkey F3\n"
        "answer ok\ntick\n"
        "key Ctrl+Z\nkey Ctrl+Z\n"
        "command PriorDay\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.LinesWith("\"text\": \"Archiving Sunday 7/19/26...\"").size(), 1u);
    EXPECT_EQ(Archive(sandbox), kRunLine);
    EXPECT_FALSE(run.ScheduleDumps("\"text\": \"Sunday 7/19/26 <-1> * Archived *\"").empty());

    DriverRun restarted = sandbox.Run("clock 2026-07-20 06:05\ndump\n");
    ASSERT_EQ(restarted.exitCode, 0) << restarted.errors;
    EXPECT_TRUE(restarted.LinesWith("Archiving").empty());
    EXPECT_TRUE(restarted.ScheduleDumps(TextRun("Run (:30)")).empty());
    EXPECT_EQ(Archive(sandbox), kRunLine);
}

// A day completed in the run can be taken back while undo reaches it: the saves do not offer
// it. Closing ends what undo can reach, and the closing save offers it.
TEST(UndoEndToEnd, ADayCompletedInTheRunIsOfferedOnceUndoCannotReachIt) {
    SchedulerSandbox sandbox;
    test::FileImage image;
    image.lastSaveDay = kMonday;
    image.lastSaveMinute = 301;
    test::TermImage monday{kMonday};
    monday.entries.push_back({0, 541, {"Dentist", 541, 60, 0, 0, 0, 0, 0, kFixed}});
    image.terms = {monday};
    sandbox.WriteFile("TIMEDATA.PAK", image.Bytes());
    DriverRun run = sandbox.Run(
        "clock 2026-07-20 06:00\n"
        "key Space\ntick\n"
        "key Ctrl+Z\nkey Ctrl+Y\ntick\n"
        "answer ok\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> asked = run.LinesWith("\"text\": \"Archiving ");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(run.lines.back(), "{\"exit\": 0}");
    EXPECT_EQ(Archive(sandbox), " 7/20/26    9am  1:00 Dentist\n");
}

}  // namespace
}  // namespace ov
