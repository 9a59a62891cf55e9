#include <gtest/gtest.h>

#include <string>

#include "foundation/dates.h"
#include "tests/support/datafile_image.h"
#include "tests/support/driver.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

bool Shows(const std::string& dump, const std::string& text, bool inverted) {
    return dump.find("\"text\": \"" + text + "\", \"font\": \"normal\", \"grey\": false, " +
                     "\"inverted\": " + (inverted ? "true" : "false")) != std::string::npos;
}

// The sample week on its Tuesday: the day, a step down the events, the list and three days.
TEST(ViewsEndToEnd, SampleWeekThroughTheViews) {
    SchedulerSandbox sandbox;
    sandbox.ProvideSample();
    DriverRun run = sandbox.Run(
        "clock 2026-12-15 10:40\n"
        "dump\n"
        "key Down\n"
        "key Keypad+\n"
        "key Keypad-\n"
        "dump\n"
        "command ActivitiesList\n"
        "dump\n"
        "dump menu\n"
        "command ThreeSchedules\n"
        "dump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> days = run.ScheduleDumps("\"id\": 0,");
    ASSERT_EQ(days.size(), 4u);
    EXPECT_NE(days[0].find("\"text\": \"Tuesday 12/15/26 * "), std::string::npos);
    EXPECT_TRUE(Shows(days[0], "Morning run -r (:30)", true));
    EXPECT_TRUE(Shows(days[1], "Morning run -r (:30)", false));
    EXPECT_NE(days[1].find("\"inverted\": true"), std::string::npos) << "the selection moved";

    EXPECT_FALSE(run.LinesWith("\"title\": \"Schedules - 10:40a Tue 12/15/26\"").empty());
    EXPECT_FALSE(run.LinesWith("\"title\": \"List of ").empty());
    EXPECT_NE(days[2].find("\"text\": \"-r\""), std::string::npos);
    EXPECT_NE(days[2].find("\"text\": \"Morning run (:30)\""), std::string::npos);
    const std::string menu = run.LinesWith("\"menu\"").at(0);
    EXPECT_NE(menu.find("\"command\": 55, \"text\": \"&Mark Event Completed\\tSpaceBar\", "
                        "\"checked\": false, \"grey\": true"),
              std::string::npos);

    EXPECT_NE(days[3].find("\"text\": \"Tue 12/15/26 * "), std::string::npos);
    EXPECT_FALSE(run.ScheduleDumps("\"text\": \"Wed 12/16/26 <+1> ").empty());
    EXPECT_FALSE(run.ScheduleDumps("\"text\": \"Thu 12/17/26 <+2> ").empty());
}

// Seven days side by side: each day's first line ends with an ellipsis where its window is too
// narrow for it.
TEST(ViewsEndToEnd, NarrowWindowsEndTheirFirstLinesWithAnEllipsis) {
    SchedulerSandbox sandbox;
    sandbox.ProvideSample();
    DriverRun run = sandbox.Run("clock 2026-12-15 10:40\ncommand SevenSchedules\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> days = run.ScheduleDumps("{\"y\": 0, \"runs\": [{\"x\": ");
    ASSERT_EQ(days.size(), 7u);
    EXPECT_NE(days[0].find("\"text\": \"Tue 12/1"), std::string::npos) << days[0];
    for (const std::string& day : days)
        EXPECT_NE(day.find("\u2026\", \"font\""), std::string::npos) << day;
}

// The menu shows "+" and "-" for the day steps: the main keyboard's keys, shifted or not, step
// as the keypad's do.
TEST(ViewsEndToEnd, BothKeyboardsStepTheDays) {
    SchedulerSandbox sandbox;
    sandbox.ProvideSample();
    DriverRun run = sandbox.Run(
        "clock 2026-12-15 10:40\n"
        "key +\n"
        "dump\n"
        "key Shift++\n"
        "dump\n"
        "key -\n"
        "dump\n"
        "key Keypad+\n"
        "dump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> days = run.ScheduleDumps("\"id\": 0,");
    ASSERT_EQ(days.size(), 4u);
    const char* const headers[] = {"Wednesday 12/16/26 <+1>", "Thursday 12/17/26 <+2>",
                                   "Wednesday 12/16/26 <+1>", "Thursday 12/17/26 <+2>"};
    for (std::size_t i = 0; i < days.size(); ++i)
        EXPECT_NE(days[i].find(headers[i]), std::string::npos) << i;
}

// Six windows from 30 December 2068 reach four days past the last one: they show nothing of
// their own, and the data file saved at the end is read again.
TEST(ViewsEndToEnd, WindowsPastTheLastDayLeaveTheDataFileReadable) {
    SchedulerSandbox sandbox;
    test::FileImage image;
    image.lastSaveDay = DateToDayNumber(12, 14, 2026);
    test::TermImage last{DateToDayNumber(12, 30, 2068)};
    last.entries.push_back({0, 541, {"Last event", 541, 60, 541, 1440, 0, 0, 0, 0x02}});
    image.terms.push_back(last);
    sandbox.WriteFile("TIMEDATA.PAK", image.Bytes());
    // Wide enough for each window's first line whole.
    const std::string script =
        "clock 2026-12-15 10:40\nresize 2400 480\nkey End\ncommand SixSchedules\ndump\n";

    DriverRun first = sandbox.Run(script);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_FALSE(first.ScheduleDumps("\"text\": \"Mon 12/31/68 <+15357> ").empty());
    EXPECT_TRUE(first.ScheduleDumps("1/1/69").empty());
    DriverRun second = sandbox.Run(script);
    EXPECT_TRUE(second.LinesWith("file corrupted").empty());
    EXPECT_FALSE(second.ScheduleDumps("Last event (1:00)").empty());
}

// Every header counts its day from today, so a new day redraws them all: at midnight, and
// when the clock is set to another date.
TEST(ViewsEndToEnd, ANewDayRedrawsEveryHeader) {
    for (const char* script :
         {"clock 2026-12-15 23:59\ncommand ThreeSchedules\ntick\ndump\n",
          "clock 2026-12-15 10:00\ncommand ThreeSchedules\nclock 2026-12-16 10:00\n"
          "timechange\ndump\n"}) {
        SchedulerSandbox sandbox;
        sandbox.WriteFile("TIMEDATA.PAK", test::EmptyDataFile(DateToDayNumber(12, 14, 2026), 600));
        DriverRun run = sandbox.Run(script);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        // The first lines are wider than the windows: they end in an ellipsis.
        EXPECT_EQ(run.ScheduleDumps("\"text\": \"Tue 12/15/26 <-1> * Archive").size(), 1u)
            << script;
        EXPECT_EQ(run.ScheduleDumps("\"text\": \"Wed 12/16/26 * 0 event").size(), 1u) << script;
    }
}

}  // namespace
}  // namespace ov
