/*
 * Runs the start-up date check, the minute timer's delay and the clock face's text against fixed
 * times. The date check reads shared state: an installed clock, and the last save's day and minute
 * in DataHeader, which LastSaved fills. Its outcome shows in the return value, in Today and
 * CurrentMinute, and in the boxes that the recording interface collects. The other two functions
 * take their time as an argument and need no fixture.
 */
#include "shell/clockwork.h"

#include <gtest/gtest.h>

#include "foundation/dates.h"
#include "foundation/record.h"
#include "foundation/today.h"
#include "store/state.h"
#include "tests/support/recording_ui.h"

namespace ov {
namespace {

class DateCheckTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallClock(&clock); }
    // The installed clock is a member of this fixture, so it has to be taken out before the
    // fixture is destroyed. DataHeader outlives the test and is zeroed so that no save time
    // carries over.
    void TearDown() override {
        InstallClock(nullptr);
        DataHeader.fill(0);
    }

    void LastSaved(int month, int day, int year, int hour, int minute) {
        WriteWord(DataHeader.data(), 113, DateToDayNumber(month, day, year));
        // Minutes are stored counting from 1: 13:05 becomes 13 * 60 + 5 + 1 = 786.
        WriteWord(DataHeader.data(), 161, static_cast<std::uint16_t>(hour * 60 + minute + 1));
    }

    FixedClock clock{LocalTime{1990, 6, 15, 12, 0}};
    test::RecordingInterface ui;
};

TEST_F(DateCheckTest, SixtyFiveMinutesBackIsQuietSixtySixWarns) {
    // At noon the current minute is 721, and 786 - 721 = 65 passes; 13:06 gives 787, a difference
    // of 66, which warns.
    LastSaved(6, 15, 1990, 13, 5);
    EXPECT_EQ(CheckSystemDate(), 1);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Today, DateToDayNumber(6, 15, 1990));
    EXPECT_EQ(CurrentMinute, 721);

    LastSaved(6, 15, 1990, 13, 6);
    EXPECT_EQ(CheckSystemDate(), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind("Dramatically setting back the system time", 0), 0u);
    EXPECT_TRUE(ui.boxes[0].systemModal);
}

TEST_F(DateCheckTest, ADayBeforeTheLastSaveWarnsAndGoesOn) {
    LastSaved(6, 16, 1990, 9, 0);
    EXPECT_EQ(CheckSystemDate(), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "Altering the system date may cause data file corruption. Be sure to maintain an "
              "accurate date.");
}

TEST_F(DateCheckTest, ADateBeforeMarch1989EndsTheProgram) {
    clock.Set(LocalTime{1989, 3, 11, 12, 0});
    EXPECT_EQ(CheckSystemDate(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "The system date is incorrect. Please set it correctly.");
    clock.Set(LocalTime{1989, 3, 12, 0, 0});
    EXPECT_EQ(CheckSystemDate(), 1);
}

TEST(MinuteTimerTest, FiresOnTheNextWholeMinute) {
    struct Case {
        int second, hundredths;
        unsigned delay;
    } cases[] = {{0, 0, 60000}, {59, 99, 10}, {30, 50, 29500}};
    // The delay is what remains of the minute in milliseconds: 30.50 seconds leave 60000 - 30500 =
    // 29500.
    for (const auto& c : cases) {
        EXPECT_EQ(MinuteTimerDelay(LocalTime{1990, 1, 1, 12, 0, c.second, c.hundredths}), c.delay);
    }
}

TEST(ClockFaceTest, TwelveHourDialWeekdayAndDay) {
    ClockFace midnight = ClockFaceText(LocalTime{1990, 6, 17, 0, 5});
    EXPECT_EQ(midnight.time, "12:05");
    EXPECT_EQ(midnight.weekday, "Sun");
    EXPECT_EQ(midnight.dayOfMonth, "17");
    EXPECT_EQ(ClockFaceText(LocalTime{1990, 6, 17, 12, 22}).time, "12:22");
    EXPECT_EQ(ClockFaceText(LocalTime{1990, 6, 17, 23, 59}).time, "11:59");
}

}  // namespace
}  // namespace ov
