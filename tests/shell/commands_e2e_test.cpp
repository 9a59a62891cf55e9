#include <gtest/gtest.h>

#include <string>

#include "foundation/format.h"
#include "tests/support/datafile_image.h"
#include "tests/support/driver.h"
#include "tests/support/row_name.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

constexpr std::uint16_t kMonday = 17003;  // 20 July 2026, the day the scripts run on
constexpr std::uint8_t kFixed = 0x02;
constexpr std::uint8_t kTask = 0x04;
constexpr std::uint8_t kException = 0x08;

std::string Text(const std::string& text) {
    return "\"text\": \"" + text + "\"";
}

// Monday holds an occurrence of the daily walk, the stand-up's changed occurrence (at 10:00
// instead of 9:15) and a one-time lunch; a one-time call follows on Monday for deleting.
test::FileImage Week() {
    test::FileImage image;
    image.lastSaveDay = kMonday;
    image.lastSaveMinute = 301;  // 5:00, before the scripts' clock
    test::TaskImage walk{{"Walk", 421, 30, 0, 0, 0, 0, 0, kTask | kFixed},
                         {1, 1, 0, 1, 0, kMonday - 30}};
    test::TaskImage standup{{"Stand-up", 556, 15, 0, 0, 0, 0, 0, kTask | kFixed},
                            {2, 1, 0, 1, 0, kMonday - 30, 0, true, {kMonday}}};
    image.tasks = {standup, walk};
    test::TermImage monday{kMonday};
    monday.entries.push_back({1, 421, {}});
    monday.entries.push_back(
        {0, 601, {"Stand-up", 601, 30, 0, 0, 2, 0, 0, kException | kFixed, kMonday}});
    monday.entries.push_back({0, 751, {"Lunch", 751, 60, 0, 0, 0, 0, 0, kFixed}});
    image.terms = {monday};
    return image;
}

struct JuggleCase {
    const char* name;
    const char* juggle;
    const char* back;  // from the target day back to Monday
    const char* go;    // from Monday to the target day
    std::uint16_t target;
    bool future;  // the target day has occurrences of its own
};

const JuggleCase kJuggles[] = {
    {"next schedule", "Ctrl+Right", "Keypad-", "Keypad+", kMonday + 1, true},
    {"prior schedule", "Ctrl+Left", "Keypad+", "Keypad-", kMonday - 1, false},
    {"next week", "Ctrl+F8", "F7", "F8", kMonday + 7, true},
    {"prior week", "Ctrl+F7", "F8", "F7", kMonday - 7, false},
};

class JuggleEndToEnd : public testing::TestWithParam<JuggleCase> {};

// Each of Monday's events, an occurrence, an exception and a one-time activity, is juggled in
// turn; the next start finds them all on the target day, the occurrence as an exception there.
TEST_P(JuggleEndToEnd, JuggledEventsAreFoundAgainAfterARestart) {
    const JuggleCase& c = GetParam();
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", Week().Bytes());
    const std::string juggle = std::string("key ") + c.juggle + "\n";
    const std::string back = std::string("key ") + c.back + "\n";
    DriverRun first =
        sandbox.Run("clock 2026-07-20 06:00\n" + juggle + back + juggle + back + juggle);
    ASSERT_EQ(first.exitCode, 0) << first.errors;

    // A past target day opens beside today, in the two-schedule view.
    DriverRun second =
        sandbox.Run("clock 2026-07-20 06:00\ndump\nkey " + std::string(c.go) + "\ndump\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_TRUE(second.LinesWith("corrupted").empty());
    EXPECT_FALSE(second.ScheduleDumps(" 7/20/26 * 0 events").empty());
    const std::vector<std::string> targets = second.ScheduleDumps(FormatDate(c.target) + " <");
    ASSERT_FALSE(targets.empty());
    for (const char* moved : {"Walk -rx (:30)", "Stand-up -rx (:30)", "Lunch (1:00)"})
        EXPECT_NE(targets[0].find(Text(moved)), std::string::npos) << moved << "\n" << targets[0];
    for (const char* own : {"Walk -r (:30)", "Stand-up -r (:15)"})
        EXPECT_EQ(targets[0].find(Text(own)) != std::string::npos, c.future) << own;
}

INSTANTIATE_TEST_SUITE_P(Commands, JuggleEndToEnd, testing::ValuesIn(kJuggles), test::NamedRow());

std::string InFont(const std::string& text, const char* font) {
    return Text(text) + ", \"font\": \"" + font + "\"";
}

// With the calendar open, whose keys go on to the main window: completing an occurrence,
// deleting the exception's day, unfixing and highlighting the lunch, a question answered no,
// new defaults and a date to go to. The next start shows the day as it was left.
TEST(CommandsEndToEnd, ChangesFromTheKeyboardAreSavedAndFoundAgain) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", Week().Bytes());
    DriverRun first = sandbox.Run(
        "clock 2026-07-20 06:00\n"
        "command Calendar\n"
        "key Space\n"
        "key Down\n"
        "answer yes\nanswer no\nkey Delete\n"
        "key F2\n"
        "key F3\n"
        "answer no\nkey Delete\n"
        "command SetDefaults\ntype 45\nclick 1\n"
        "command SpecificDate\ntype 7/27/26\nclick 1\n"
        "dump\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const std::vector<std::string> questions = first.LinesWith("\"icon\": \"question\"");
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_NE(questions[0].find("\"caption\": \"DELETE\", \"text\": \"Do you want to "
                                "delete\\n\\nStand-up ?\", \"buttons\": \"yesno\""),
              std::string::npos)
        << questions[0];
    EXPECT_NE(questions[1].find("\"caption\": \"DELETE ALL OCCURRENCES\""), std::string::npos);
    EXPECT_NE(questions[1].find("\"buttons\": \"yesnocancel\""), std::string::npos);
    EXPECT_NE(questions[2].find("Lunch ?"), std::string::npos);
    EXPECT_FALSE(
        first.ScheduleDumps(Text("Monday 7/27/26 <+7> 2 events occupying :45 (1:45 free) 30% full"))
            .empty());
    const std::vector<std::string> calendar = first.LinesWith("\"class\": \"PopCal Class\"");
    ASSERT_FALSE(calendar.empty());
    EXPECT_NE(calendar.back().find(Text("July 2026")), std::string::npos);
    EXPECT_NE(calendar.back().find(Text("20") + ", \"font\": \"normal\", \"grey\": false, "
                                                "\"inverted\": true"),
              std::string::npos)
        << "today";

    DriverRun second = sandbox.Run("clock 2026-07-20 06:00\ndump\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;

    const std::vector<std::string> monday =
        second.ScheduleDumps("\"text\": \"Monday 7/20/26 * 2 events");
    ASSERT_EQ(monday.size(), 1u);
    EXPECT_NE(monday[0].find(InFont("Walk -rx (:30)", "strike")), std::string::npos) << monday[0];
    EXPECT_EQ(monday[0].find("Stand-up"), std::string::npos);
    EXPECT_NE(monday[0].find(InFont("12:30p", "normal")), std::string::npos) << "no longer fixed";
    EXPECT_NE(monday[0].find(InFont("Lunch (1:00)", "underline")), std::string::npos);
    const std::vector<std::uint8_t> saved = sandbox.ReadFile("TIMEDATA.PAK");
    ASSERT_GT(saved.size(), 660u);
    EXPECT_EQ(saved[655 + 4], 45) << "the defaults' duration";
}

}  // namespace
}  // namespace ov
