/*
 * Checks that arming the minute timer reports a refusal and otherwise waits for the next full
 * minute, and that the time drawn in the minimised window stays within its client area.
 */
#include "shell/mainwnd.h"

#include <gtest/gtest.h>

#include "tests/shell/views_fixture.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov::test {
namespace {

using MainWindowTest = ViewsTest;

TEST_F(MainWindowTest, ARefusedTimerIsReportedAndTheNextArmingWorksAgain) {
    wsys::SetTimersRefused(true);
    EXPECT_EQ(ArmMinuteTimer(main), 0);
    // Lifted before the ASSERT below, which would leave the test at once on a mismatch.
    wsys::SetTimersRefused(false);
    ASSERT_EQ(ui.Texts(),
              std::vector<std::string>{"Windows is running too many clocks or timers!"});
    EXPECT_TRUE(ui.boxes[0].systemModal);

    clock.Set(LocalTime{2026, 7, 20, 12, 0, 30, 0});
    EXPECT_EQ(ArmMinuteTimer(main), 1);
    // From 12:00:30 to the next full minute is 30 s, hence 30000 ms.
    EXPECT_EQ(wsys::TimerDelay(main, kMinuteTimer), 30000u);
}

// The clock of the minimised window shows every time whole within the icon.
TEST_F(MainWindowTest, TheMinimisedClockFitsTheIcon) {
    // The times are 12:58, 10:58 and 1:07, so hours of two digits and of one are measured.
    for (int hour : {12, 10, 1}) {
        clock.Set(LocalTime{2026, 7, 20, hour, hour == 1 ? 7 : 58, 0, 0});
        wsys::ShowWindow(main, wsys::ShowCommand::Minimize);
        wsys::ProcessUntilIdle();
        const wsys::Rect icon = wsys::GetClientRect(main);
        const std::vector<wsys::TextRun> time = RunsAt(main, 0);
        ASSERT_EQ(time.size(), 1u) << hour;
        EXPECT_GE(time[0].x, icon.left) << time[0].text;
        EXPECT_LE(time[0].x + time[0].width, icon.right) << time[0].text;
        wsys::ShowWindow(main, wsys::ShowCommand::Restore);
        wsys::ProcessUntilIdle();
    }
}

}  // namespace
}  // namespace ov::test
