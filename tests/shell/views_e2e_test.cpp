#include <gtest/gtest.h>

#include <string>

#include "tests/support/driver.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

// The dump lines of the windows, one per `dump` of the script.
std::vector<std::string> ScheduleDumps(const DriverRun& run, const std::string& window) {
    std::vector<std::string> dumps;
    for (const std::string& line : run.LinesWith("\"class\": \"ScheduleClass\"")) {
        if (line.find(window) != std::string::npos) dumps.push_back(line);
    }
    return dumps;
}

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
        "command 33\n"
        "dump\n"
        "dump menu\n"
        "command 44\n"
        "dump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> days = ScheduleDumps(run, "\"id\": 0,");
    ASSERT_EQ(days.size(), 4u);
    EXPECT_NE(days[0].find("\"text\": \"Tuesday 12/15/26 * "), std::string::npos);
    EXPECT_TRUE(Shows(days[0], "Morning run -r (:30)", true));
    EXPECT_TRUE(Shows(days[1], "Morning run -r (:30)", false));
    EXPECT_NE(days[1].find("\"inverted\": true"), std::string::npos) << "the selection moved";

    EXPECT_FALSE(run.LinesWith("\"title\": \"Schedules - 10:40a Tue 12/15/26\"").empty());
    EXPECT_FALSE(run.LinesWith("\"title\": \"List of ").empty());
    EXPECT_NE(days[2].find("          -r  Morning run (:30)"), std::string::npos);
    const std::string menu = run.LinesWith("\"menu\"").at(0);
    EXPECT_NE(menu.find("\"command\": 55, \"text\": \"&Mark Event Completed\\tSpaceBar\", "
                        "\"checked\": false, \"grey\": true"),
              std::string::npos);

    EXPECT_NE(days[3].find("\"text\": \"Tue 12/15/26 * "), std::string::npos);
    EXPECT_FALSE(ScheduleDumps(run, "\"text\": \"Wed 12/16/26 <+1> ").empty());
    EXPECT_FALSE(ScheduleDumps(run, "\"text\": \"Thu 12/17/26 <+2> ").empty());
}

}  // namespace
}  // namespace ov
