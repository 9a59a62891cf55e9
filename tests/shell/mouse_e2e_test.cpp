#include <gtest/gtest.h>

#include <string>

#include "tests/support/datafile_image.h"
#include "tests/support/driver.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

constexpr std::uint16_t kMonday = 17003;  // 20 July 2026
constexpr std::uint8_t kFixed = 0x02;

// Rows of the default font (DejaVu Sans at 13 pixels) are 15 pixels high: a day's events
// begin on its third row, at y = 30. The points below lie inside those rows.
constexpr const char* kFirstEvent = "100 32";
constexpr const char* kFreeAfterFirst = "100 47";
constexpr const char* kSecondEvent = "100 62";

// Monday: the dentist 9:00 to 10:00, free time, a call at 10:30; Tuesday: the gym at 9:00.
test::FileImage TwoDays() {
    test::FileImage image;
    image.lastSaveDay = kMonday;
    image.lastSaveMinute = 301;
    test::TermImage monday{kMonday};
    monday.entries.push_back({0, 541, {"Dentist", 541, 60, 0, 0, 0, 0, 0, kFixed}});
    monday.entries.push_back({0, 631, {"Call", 631, 30, 0, 0, 0, 0, 0, kFixed}});
    test::TermImage tuesday{kMonday + 1};
    tuesday.entries.push_back({0, 541, {"Gym", 541, 60, 0, 0, 0, 0, 0, kFixed}});
    image.terms = {monday, tuesday};
    return image;
}

std::string TextRun(const char* text) {
    return std::string("\"text\": \"") + text + "\"";
}

std::string SelectedRun(const char* text) {
    return TextRun(text) + ", \"font\": \"normal\", \"grey\": false, \"inverted\": true";
}

// A click selects the window and the event under it, so that Delete deletes that event; a
// click on free time selects it, and Insert offers its begin. The next start shows both.
TEST(MouseEndToEnd, ClicksChooseWhatTheKeysActOn) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", TwoDays().Bytes());
    DriverRun first = sandbox.Run(std::string("clock 2026-07-20 08:00\n"
                                              "command TwoSchedules\n"
                                              "mouse 1 down ") +
                                  kFirstEvent +
                                  "\n"
                                  "answer yes\nkey Delete\n"
                                  "mouse 0 down " +
                                  kFreeAfterFirst +
                                  "\n"
                                  "dump\n"
                                  "key Insert\n"
                                  "dump\n"
                                  "type Coffee\nclick 1\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const std::vector<std::string> deletes = first.LinesWith("\"caption\": \"DELETE\"");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_NE(deletes[0].find("Do you want to delete\\n\\nGym ?"), std::string::npos);
    const std::vector<std::string> monday = first.ScheduleDumps("\"text\": \"Mon 7/20/26 ");
    ASSERT_FALSE(monday.empty());
    EXPECT_NE(monday[0].find("{\"y\": 30, "), std::string::npos) << "rows moved: " << monday[0];
    EXPECT_NE(monday[0].find(SelectedRun("FREE (:30)")), std::string::npos) << monday[0];
    EXPECT_EQ(monday[0].find(SelectedRun("Dentist (1:00)")), std::string::npos);
    const std::vector<std::string> offered = first.LinesWith("\"dialog\": \"DefineBox\"");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_NE(offered[0].find("\"id\": 5, \"kind\": \"edit\", \"text\": \"10am\""),
              std::string::npos)
        << offered[0];

    DriverRun again = sandbox.Run("clock 2026-07-20 08:05\ncommand TwoSchedules\ndump\n");
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    const std::vector<std::string> days = again.ScheduleDumps("\"text\": \"Mon 7/20/26 ");
    ASSERT_FALSE(days.empty());
    for (const char* kept : {"Dentist (1:00)", "Coffee (:10)", "Call (:30)"})
        EXPECT_NE(days[0].find(TextRun(kept)), std::string::npos) << kept << "\n" << days[0];
    EXPECT_TRUE(again.ScheduleDumps("Gym").empty());
}

// A double click opens an event as Enter does, in a schedule and in the list; the wheel
// scrolls the day; a click on a day of the calendar shows that day.
TEST(MouseEndToEnd, DoubleClicksWheelAndCalendar) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", TwoDays().Bytes());
    DriverRun run = sandbox.Run(std::string("clock 2026-07-20 08:00\n"
                                            "mouse 0 doubleclick ") +
                                kSecondEvent +
                                "\n"
                                "dump\nclick 2\n"
                                "mouse 0 wheeldown 100 40\n"
                                "dump\n"
                                "command Calendar\n"
                                // The second week's Tuesday, 7/28: the calendar's cells are
                                // 17 by 24 pixels from (14, 24) at the offscreen screen's size.
                                "mouse owned down 56 82\n"
                                "dump\n"
                                "command ActivitiesList\n"
                                "mouse 0 doubleclick 100 20\n"
                                "dump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> dialogs = run.LinesWith("\"dialog\": \"DefineBox\"");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_NE(dialogs[0].find("\"id\": 3, \"kind\": \"edit\", \"text\": \"Call\""),
              std::string::npos);
    EXPECT_NE(dialogs[1].find("\"id\": 3, \"kind\": \"edit\", \"text\": \"Dentist\""),
              std::string::npos);

    const std::vector<std::string> scrolled = run.ScheduleDumps("Monday 7/20/26");
    ASSERT_GE(scrolled.size(), 2u);
    EXPECT_NE(scrolled[1].find("{\"y\": 30, \"runs\": [{\"x\": 9, \"text\": \"10:30a\""),
              std::string::npos)
        << scrolled[1];
    EXPECT_FALSE(run.ScheduleDumps("Tuesday 7/28/26").empty());
}

}  // namespace
}  // namespace ov
