// Values the dialogs refuse: each beeps where a refusal beeps, keeps the dialog open and says
// below its controls what was refused and what the field takes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/driver.h"
#include "tests/support/row_name.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

struct RefusalCase {
    const char* name;
    // Opens the dialog, types into a field and leaves it or presses OK. Tab into a field
    // selects its text, so that typing replaces it.
    const char* script;
    const char* dialog;
    int field;
    const char* hint;
    bool beeps;
};

const RefusalCase kRefusals[] = {
    {"go-to date in words", "key F9\ntype next monday\nclick 1\n", "GotoDate", 9,
     "\\\"next monday\\\" is not a date: type a date such as 12/24, 12/24/2026, today, fri.", true},
    {"go-to date with dots", "key F9\ntype 12.1.2027\nclick 1\n", "GotoDate", 9,
     "\\\"12.1.2027\\\" is not a date: type a date such as 12/24, 12/24/2026, today, fri.", true},
    {"begin of 25pm", "key Insert\nfocus 5\ntype 25pm\nfocus 4\n", "DefineBox", 5,
     "\\\"25pm\\\" is not a time: type a time such as 9:30a, 2:15p, 14:15 or 0930, or leave it "
     "empty.",
     true},
    {"duration of abc", "key Insert\nkey Tab\ntype abc\nclick 1\n", "DefineBox", 4,
     "\\\"abc\\\" is not a duration: type minutes (45 or :45), hours and minutes (1:30) or "
     "hours from 1 to 4 (2), at most 24:00.",
     true},
    {"interval beyond its range", "key Insert\nclick 13\nclick 26\nkey Tab\ntype 1000\nfocus 23\n",
     "BetaDefineBox", 27, "\\\"1000\\\" is not a number from 1 to 999: the interval stays 2.",
     false},
    {"alarm minutes beyond the lead", "key Insert\nclick 64\nkey Ctrl+A\ntype 180\nclick 1\n",
     "AlarmSet", 55,
     "\\\"180\\\" is not a number of minutes from 0 to 127: the alarm keeps 127 minutes.", true},
    {"week view without a weekday",
     "command WeekAtAGlance\nclick 16\nclick 17\nclick 18\nclick 19\nclick 20\nclick 1\n",
     "WkGlance", 15, "Check at least one weekday.", true},
};

class RefusalEndToEnd : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalEndToEnd, SaysWhatTheFieldTakes) {
    const RefusalCase& c = GetParam();
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", test::EmptyDataFile(17003, 301));
    DriverRun run = sandbox.Run(std::string("clock 2026-07-20 08:00\n") + c.script + "dump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> open =
        run.LinesWith("{\"dialog\": \"" + std::string(c.dialog) + "\"");
    ASSERT_FALSE(open.empty()) << "the dialog closed";
    const std::string hint =
        "\"hint\": {\"id\": " + std::to_string(c.field) + ", \"text\": \"" + c.hint + "\"}";
    EXPECT_NE(open.back().find(hint), std::string::npos) << open.back();
    EXPECT_EQ(!run.LinesWith("\"beep\"").empty(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RefusalEndToEnd, testing::ValuesIn(kRefusals), test::NamedRow());

// The refused field keeps the focus with its text selected: what is typed next replaces it,
// the hint goes once the field reads it, and the dialog does what it is for.
TEST(RefusalEndToEnd, ACorrectedValueIsTakenAndTheHintGoes) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", test::EmptyDataFile(17003, 301));
    DriverRun run = sandbox.Run(
        "clock 2026-07-20 08:00\n"
        "key F9\ntype next monday\nclick 1\ntype 7/27\nclick 1\n"
        "key Insert\nfocus 5\ntype 25pm\nfocus 4\ntype 2p\nfocus 4\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(run.ScheduleDumps("Monday 7/27/26").empty());
    const std::vector<std::string> define = run.LinesWith("{\"dialog\": \"DefineBox\"");
    ASSERT_EQ(define.size(), 1u);
    EXPECT_NE(define[0].find("\"id\": 5, \"kind\": \"edit\", \"text\": \"2pm\""), std::string::npos)
        << define[0];
    EXPECT_EQ(define[0].find("\"hint\""), std::string::npos);
}

}  // namespace
}  // namespace ov
