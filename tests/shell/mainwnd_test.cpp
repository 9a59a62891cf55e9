#include "shell/mainwnd.h"

#include <gtest/gtest.h>

#include "tests/shell/views_fixture.h"
#include "wsys/queue.h"

namespace ov::test {
namespace {

using MainWindowTest = ViewsTest;

TEST_F(MainWindowTest, ARefusedTimerIsReportedAndTheNextArmingWorksAgain) {
    wsys::SetTimersRefused(true);
    EXPECT_EQ(ArmMinuteTimer(main), 0);
    wsys::SetTimersRefused(false);
    ASSERT_EQ(ui.Texts(),
              std::vector<std::string>{"Windows is running too many clocks or timers!"});
    EXPECT_TRUE(ui.boxes[0].systemModal);

    clock.Set(LocalTime{2026, 7, 20, 12, 0, 30, 0});
    EXPECT_EQ(ArmMinuteTimer(main), 1);
    EXPECT_EQ(wsys::TimerDelay(main, kMinuteTimer), 30000u);
}

}  // namespace
}  // namespace ov::test
