/*
 * Checks the message boxes and the internal error report that ends the program. With a
 * RecordingInterface in place, boxes are collected and the end of the program becomes an exception
 * that the test can catch; without one, the process exits and the report is read from stderr.
 */
#include "foundation/report.h"

#include <gtest/gtest.h>

#include "tests/support/recording_ui.h"

namespace ov {
namespace {

TEST(ReportTest, BoxesCarryTheirCaptionsIconsAndModality) {
    test::RecordingInterface ui;
    ShowNoMemory("Unable to create new chain");
    ShowWarning("w");
    ShowInformation("i");
    ShowFatal("f");
    ASSERT_EQ(ui.boxes.size(), 4u);
    // Four boxes are shown but only one beep is heard.
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.boxes[0].text, "*** Insufficient Memory ***\n\nUnable to create new chain");
    EXPECT_EQ(ui.boxes[0].caption, "Orvandel");
    EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Warning);
    EXPECT_FALSE(ui.boxes[0].systemModal);
    EXPECT_EQ(ui.boxes[1].icon, BoxIcon::Warning);
    EXPECT_TRUE(ui.boxes[1].systemModal);
    EXPECT_EQ(ui.boxes[2].icon, BoxIcon::Information);
    EXPECT_TRUE(ui.boxes[2].systemModal);
    EXPECT_EQ(ui.boxes[3].caption, "FATAL CONDITION DETECTED");
    for (const auto& box : ui.boxes)
        EXPECT_EQ(box.buttons, BoxButtons::Ok);
}

TEST(ReportTest, InternalErrorTextHasTwoBlanksBeforeTheCode) {
    // The module name is put in capitals and the number follows it directly, so "link" and 36 give
    // LINK36.
    EXPECT_EQ(InternalErrorText("link", 36),
              "An internal error has occurred. You will have to restart Orvandel. For "
              "information, contact Orvandel Systems and report Error#  207-LINK36");
}

TEST(ReportTest, InternalErrorShowsTheFatalBoxAndEnds) {
    test::RecordingInterface ui;
    try {
        InternalError("utilacts", 245);
        // Reached only if InternalError comes back, which its callers rely on it not doing.
        FAIL() << "InternalError returned";
    } catch (const test::ProgramEnded& end) {
        EXPECT_EQ(end.code, 0);
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "FATAL CONDITION DETECTED");
    EXPECT_TRUE(ui.boxes[0].systemModal);
    EXPECT_EQ(ui.boxes[0].text, InternalErrorText("utilacts", 245));
}

TEST(ReportDeathTest, InternalErrorEndsTheProcessWithCodeZero) {
    // No recording interface exists here, so the real exit runs, in a child process. Its code is 0
    // although the end is an error.
    EXPECT_EXIT(InternalError("sched", 437), ::testing::ExitedWithCode(0),
                "FATAL CONDITION DETECTED: .*report Error#  207-SCHED437\n");
}

}  // namespace
}  // namespace ov
