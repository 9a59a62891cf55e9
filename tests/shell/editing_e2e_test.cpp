// Editing recurring activities from the keyboard through the automation driver, each case
// done, saved, and looked at again after the next start.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/datafile_image.h"
#include "tests/support/driver.h"
#include "tests/support/row_name.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

constexpr std::uint16_t kMonday = 17003;  // 20 July 2026, the day the scripts run on

// From an empty data file at 6:00 on Monday: "Walk", 30 minutes, fixed at 9:00, daily.
const std::string kDailyWalk =
    "clock 2026-07-20 06:00\n"
    "key Insert\ntype Walk\nkey Tab\ntype 30\nkey Alt+B\ntype 9:00a\nkey Alt+F\n"
    "key Alt+R\nkey Alt+D\nkey Enter\nkey Enter\n";

// Seven days side by side, in a window wide enough for each day's first line whole.
const std::string kSevenDays = "resize 2800 600\ncommand SevenSchedules\n";

// The next start shows the seven days from Monday.
const std::string kLookAgain = "clock 2026-07-20 06:10\n" + kSevenDays + "dump\n";

std::string TextRun(const std::string& text, const std::string& font = "normal") {
    return "\"text\": \"" + text + "\", \"font\": \"" + font + "\"";
}

class EditingEndToEnd : public testing::Test {
  protected:
    EditingEndToEnd() { sandbox.WriteFile("TIMEDATA.PAK", test::EmptyDataFile(kMonday, 301)); }

    DriverRun RunScript(const std::string& script) {
        DriverRun run = sandbox.Run(script);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_FALSE(Has(run, "FATAL CONDITION DETECTED"));
        return run;
    }
    // The first dump of the day's window whose header begins with `header` ("Tue 7/21/26").
    static std::string Day(const DriverRun& run, const std::string& header) {
        const std::vector<std::string> dumps = run.ScheduleDumps("\"text\": \"" + header);
        return dumps.empty() ? "" : dumps.front();
    }

    SchedulerSandbox sandbox;
};

struct RuleChangeCase {
    const char* name;
    const char* deletion;  // keys and answers that delete Tuesday's walk
    bool mondaysLeft;
};

const RuleChangeCase kRuleChanges[] = {
    {"only this one", "answer yes\nanswer no\nkey Delete\n", true},
    {"all of them", "answer yes\nanswer yes\nkey Delete\n", false},
};

class RuleChangeEndToEnd : public EditingEndToEnd,
                           public testing::WithParamInterface<RuleChangeCase> {};

// Tuesday's walk is completed, the walk becomes weekly on Mondays, and Tuesday's walk is
// opened again: it stays an exception, which deleting removes exactly.
TEST_P(RuleChangeEndToEnd, AnExceptionOffTheNewRuleStaysOneAndIsDeletedExactly) {
    const RuleChangeCase& c = GetParam();
    DriverRun first = RunScript(kDailyWalk +
                                "key +\nkey Space\nkey -\nkey Enter\nkey Alt+S\nkey Alt+R\n"
                                "key Alt+W\nclick 16\nkey Enter\nkey Enter\n"
                                "key +\nkey Space\n" +
                                kSevenDays + "dump\n" + c.deletion + "dump\n");
    const std::string reopened = Day(first, "Tue 7/21/26");
    EXPECT_NE(reopened.find(TextRun("Walk -rx (:30)")), std::string::npos) << reopened;
    EXPECT_NE(Day(first, "Mon 7/27/26").find(TextRun("Walk -r (:30)")), std::string::npos);
    EXPECT_FALSE(first.ScheduleDumps("\"text\": \"Tue 7/21/26 <+1> 0 events").empty());

    DriverRun again = RunScript(kLookAgain);
    EXPECT_NE(Day(again, "Tue 7/21/26 <+1> 0 events").size(), 0u);
    EXPECT_EQ(Day(again, "Mon 7/20/26").find(TextRun("Walk -r (:30)")) != std::string::npos,
              c.mondaysLeft);
}

INSTANTIATE_TEST_SUITE_P(Deleting, RuleChangeEndToEnd, testing::ValuesIn(kRuleChanges),
                         test::NamedRow{});

// Tuesday's walk is made while the walk is daily; on Wednesday the walk becomes weekly on
// Mondays, and Tuesday, past, keeps its walk. The clock is set back to Monday: Tuesday's walk,
// now on a day from today on that the rule does not give, is deleted exactly.
TEST_P(RuleChangeEndToEnd, AnOlderRulesOccurrenceOnADayTheClockWasSetBackToIsDeletedExactly) {
    const RuleChangeCase& c = GetParam();
    DriverRun first = RunScript(kDailyWalk +
                                "key +\nclock 2026-07-22 06:00\ntimechange\n"
                                "key Home\nkey Enter\nkey Alt+S\nkey Alt+R\nkey Alt+W\n"
                                "click 16\nkey Enter\nkey Enter\n"
                                "clock 2026-07-20 07:00\ntimechange\nkey Home\nkey +\n" +
                                kSevenDays + "dump\n" + c.deletion + "dump\n");
    EXPECT_NE(Day(first, "Tue 7/21/26").find(TextRun("Walk -rx (:30)")), std::string::npos)
        << "the older rule's walk shows as the exception of its day";
    EXPECT_FALSE(first.ScheduleDumps("\"text\": \"Tue 7/21/26 <+1> 0 events").empty());

    DriverRun again = RunScript("clock 2026-07-20 07:10\n" + kSevenDays + "dump\n");
    EXPECT_NE(Day(again, "Tue 7/21/26 <+1> 0 events").size(), 0u);
    EXPECT_EQ(Day(again, "Mon 7/20/26").find(TextRun("Walk -r (:30)")) != std::string::npos,
              c.mondaysLeft);
}

// On Wednesday a daily walk is made that begins on Monday, when Monday and Tuesday, each with a
// call, are past. The clock is set back to Monday: those days are today and later again, and
// have their walks; a deletion of all the walks removes them there too.
TEST_F(EditingEndToEnd, DaysTheClockWasSetBackToHaveTheirRulesOccurrences) {
    DriverRun first = RunScript(
        "clock 2026-07-20 06:00\nkey Insert\ntype Call\nkey Enter\n"
        "key +\nkey Insert\ntype Call\nkey Enter\n"
        "clock 2026-07-22 06:00\ntimechange\nkey Home\n"
        "key Insert\ntype Walk\nkey Tab\ntype 30\nkey Alt+B\ntype 9:00a\nkey Alt+F\n"
        "key Alt+R\nkey Alt+D\nfocus 23\nkey Ctrl+A\ntype 7/20/26\nkey Enter\nkey Enter\n"
        "clock 2026-07-20 07:00\ntimechange\nkey Home\n" +
        kSevenDays + "dump\nkey +\nkey +\nanswer yes\nanswer yes\nkey Delete\n");
    for (const char* day : {"Mon 7/20/26", "Tue 7/21/26", "Wed 7/22/26"})
        EXPECT_NE(Day(first, day).find(TextRun("Walk -r (:30)")), std::string::npos) << day;

    DriverRun again = RunScript("clock 2026-07-20 07:10\n" + kSevenDays + "dump\n");
    for (const char* day : {"Mon 7/20/26", "Tue 7/21/26", "Wed 7/22/26"})
        EXPECT_EQ(Day(again, day).find("Walk"), std::string::npos) << day;
    for (const char* day : {"Mon 7/20/26", "Tue 7/21/26"})
        EXPECT_NE(Day(again, day).find(TextRun("Call (:10)")), std::string::npos) << day;
}

// The same days, the clock set back between two runs: the start on Monday finds the file
// saved on Wednesday, and Monday and Tuesday get their walks.
TEST_F(EditingEndToEnd, AStartOnADayBeforeTheLastSaveGivesTheDaysTheirRulesOccurrences) {
    RunScript(
        "clock 2026-07-20 06:00\nkey Insert\ntype Call\nkey Enter\n"
        "key +\nkey Insert\ntype Call\nkey Enter\n"
        "clock 2026-07-22 06:00\ntimechange\nkey Home\n"
        "key Insert\ntype Walk\nkey Tab\ntype 30\nkey Alt+B\ntype 9:00a\nkey Alt+F\n"
        "key Alt+R\nkey Alt+D\nfocus 23\nkey Ctrl+A\ntype 7/20/26\nkey Enter\nkey Enter\n");
    DriverRun back = RunScript("clock 2026-07-20 07:00\n" + kSevenDays +
                               "dump\nkey +\nkey +\nanswer yes\nanswer yes\nkey Delete\n");
    for (const char* day : {"Mon 7/20/26", "Tue 7/21/26", "Wed 7/22/26"})
        EXPECT_NE(Day(back, day).find(TextRun("Walk -r (:30)")), std::string::npos) << day;
    DriverRun again = RunScript("clock 2026-07-20 07:10\n" + kSevenDays + "dump\n");
    for (const char* day : {"Mon 7/20/26", "Tue 7/21/26", "Wed 7/22/26"})
        EXPECT_EQ(Day(again, day).find("Walk"), std::string::npos) << day;
}

// Stepping from Monday's walk to Tuesday's completed one: Standard is greyed there, so the walk
// stays open and Tuesday's completed; the save's archive pass is declined.
TEST_F(EditingEndToEnd, ACompletedInstanceCannotBecomeTheStandard) {
    DriverRun first = RunScript(kDailyWalk +
                                "key +\nkey Space\nkey Home\nkey Enter\nkey Alt+N\ndump\n"
                                "key Alt+S\nkey Enter\nanswer cancel\n");
    const std::string dialog = first.LinesWith("{\"dialog\": \"DefineBox\"").at(0);
    EXPECT_NE(dialog.find("\"text\": \"&Standard\", \"checked\": 0, \"enabled\": false"),
              std::string::npos)
        << dialog;

    DriverRun again = RunScript(kLookAgain + "answer cancel\n");
    EXPECT_NE(Day(again, "Mon 7/20/26").find(TextRun("Walk -r (:30)")), std::string::npos);
    EXPECT_NE(Day(again, "Tue 7/21/26").find(TextRun("Walk -rx (:30)", "strike")),
              std::string::npos);
    EXPECT_NE(Day(again, "Wed 7/22/26").find(TextRun("Walk -r (:30)")), std::string::npos);
}

// A one-time event juggled to Tuesday is listed on Tuesday, before and after the next start.
TEST_F(EditingEndToEnd, TheActivitiesListShowsTheDayAnEventWasJuggledTo) {
    DriverRun first = RunScript(
        "clock 2026-07-20 06:00\nkey Insert\ntype Dentist\nkey Enter\nkey Ctrl+Right\n"
        "command ActivitiesList\ndump\n");
    EXPECT_FALSE(first.ScheduleDumps("\"text\": \"Tue\"").empty());
    DriverRun again = RunScript("clock 2026-07-20 06:10\ncommand ActivitiesList\ndump\n");
    EXPECT_FALSE(again.ScheduleDumps("\"text\": \"Tue\"").empty());
    EXPECT_TRUE(again.ScheduleDumps("\"text\": \"Mon\"").empty());
}

// Tuesday's walk takes 45 minutes as an exception, then the walk itself does: selecting
// Tuesday's walk makes it a plain occurrence, shown as one at once and after the next start.
TEST_F(EditingEndToEnd, AnExceptionThatCameToEqualItsTaskIsShownAsAnOccurrence) {
    DriverRun first = RunScript(kDailyWalk +
                                "key +\nkey Enter\nkey Tab\ntype 45\nkey Alt+X\nkey Enter\n"
                                "key Insert\ntype Call\nkey Enter\n"
                                "key Home\nkey Enter\nkey Tab\ntype 45\nkey Enter\n"
                                "key +\nkey Up\ndump\n");
    const std::string tuesday = Day(first, "Tuesday 7/21/26");
    EXPECT_NE(tuesday.find("\"text\": \"Walk -r (:45)\""), std::string::npos) << tuesday;

    DriverRun again = RunScript(kLookAgain);
    EXPECT_NE(Day(again, "Tue 7/21/26").find(TextRun("Walk -r (:45)")), std::string::npos);
}

// A file an earlier build saved after the steps of RuleChangeEndToEnd, up to selecting
// Tuesday's walk again: the exception had become a plain occurrence there
// (test::OffRuleOccurrenceImage).
struct EarlierFileCase {
    const char* name;
    const char* keys;     // on Tuesday's walk, selected
    const char* tuesday;  // a text run of Tuesday's walk after the next start, "" for none
    const char* font;
    const char* wednesday;
    bool mondaysWalk;
    const char* archived;  // the archive's line, or nullptr
};

const EarlierFileCase kEarlierFileCases[] = {
    {"a week on and back", "key F8\nkey F7\n", "Walk -rx (:30)", "normal", "", true, nullptr},
    {"delete only this one", "answer yes\nanswer no\nkey Delete\n", "", "", "", true, nullptr},
    {"delete all", "answer yes\nanswer yes\nkey Delete\n", "", "", "", false, nullptr},
    {"refine as standard", "key Enter\nkey Tab\ntype 45\nkey Alt+S\nkey Enter\n", "", "", "", true,
     nullptr},
    {"refine as exception", "key Enter\nkey Tab\ntype 45\nkey Alt+X\nkey Enter\n", "Walk -rx (:45)",
     "normal", "", true, nullptr},
    {"refine as cancelled", "key Enter\nkey Alt+C\nkey Enter\n", "", "", "", true, nullptr},
    {"juggle to wednesday", "key Ctrl+Right\n", "", "", "Walk -rx (:30)", true, nullptr},
    {"F2 floats it", "key F2\n", " 9:00a", "normal", "", true, nullptr},
    {"F3 highlights it", "key F3\n", "Walk -rx (:30)", "underline", "", true, nullptr},
    {"space twice", "key Space\nkey Space\n", "Walk -rx (:30)", "normal", "", true, nullptr},
    {"space and archive", "key Space\nanswer ok\n", "", "", "", true,
     " 7/21/26    9am   :30 Walk\n"},
};

class EarlierFileEndToEnd : public EditingEndToEnd,
                            public testing::WithParamInterface<EarlierFileCase> {};

// Each command on such an occurrence, then the next start: nothing ends the program, and the
// days show what the command left.
TEST_P(EarlierFileEndToEnd, EveryCommandOnAnOccurrenceOffItsRuleHolds) {
    const EarlierFileCase& c = GetParam();
    sandbox.WriteFile("TIMEDATA.PAK", test::OffRuleOccurrenceImage(kMonday).Bytes());
    RunScript(std::string("clock 2026-07-20 06:10\nkey +\n") + c.keys);

    DriverRun again = RunScript("clock 2026-07-20 06:20\n" + kSevenDays + "dump\n");
    const std::string tuesday = Day(again, "Tue 7/21/26");
    if (*c.tuesday == '\0') {
        EXPECT_NE(tuesday.find("Tue 7/21/26 <+1> 0 events"), std::string::npos) << tuesday;
    } else {
        EXPECT_NE(tuesday.find(TextRun(c.tuesday, c.font)), std::string::npos) << tuesday;
    }
    const std::string wednesday = Day(again, "Wed 7/22/26");
    if (*c.wednesday == '\0') {
        EXPECT_NE(wednesday.find("Wed 7/22/26 <+2> 0 events"), std::string::npos) << wednesday;
    } else {
        EXPECT_NE(wednesday.find(TextRun(c.wednesday)), std::string::npos) << wednesday;
    }
    const std::string monday = Day(again, "Mon 7/20/26");
    EXPECT_EQ(monday.find("Walk -r") != std::string::npos, c.mondaysWalk) << monday;
    if (c.archived != nullptr) {
        const std::vector<std::uint8_t> archive = sandbox.ReadFile("ov-Jul26.arc");
        EXPECT_EQ(std::string(archive.begin(), archive.end()), c.archived);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, EarlierFileEndToEnd, testing::ValuesIn(kEarlierFileCases),
                         test::NamedRow{});

}  // namespace
}  // namespace ov
