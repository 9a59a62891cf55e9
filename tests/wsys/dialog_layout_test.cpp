/*
 * Tests DialogLayoutProblems with a table of small dialogs: one sound layout, and others with a
 * single fault each. Every row's controls are put into the same 160 x 100 dialog and handed to the
 * checker. The one test body then expects either no message at all or exactly one that begins with
 * the row's text.
 */
#include "tests/support/dialog_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ov::test {
namespace {

using wsys::Control;
using wsys::ControlKind;
using wsys::ControlTemplate;

// A 160 x 100 dialog holding the given controls.
wsys::DialogTemplate Holding(std::vector<ControlTemplate> controls) {
    return wsys::DialogTemplate{"Probe", wsys::Rect{0, 0, 160, 100}, "", std::move(controls)};
}

// Position and size, not edges: the frame runs from (10, 10) to (90, 60). The rows about crossing
// a frame or title rely on these numbers.
const ControlTemplate kGroup = Control(ControlKind::GroupBox, -1, "Days", 10, 10, 80, 50);

struct LayoutCase {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::vector<ControlTemplate> controls;
    std::string problem;  // empty: the layout is sound
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(DialogLayoutTest, FindsWhatRunsTogether) {
    const std::vector<std::string> problems = DialogLayoutProblems(Holding(GetParam().controls));
    if (GetParam().problem.empty()) {
        EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
    } else {
        // One fault must give one message; a second complaint about the same controls fails the
        // row.
        ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
        // Only the beginning is compared, so rows ending in "needs" do not depend on the measured
        // sizes that depend on the font.
        EXPECT_EQ(problems[0].substr(0, GetParam().problem.size()), GetParam().problem);
    }
}

// The figures are x, y, width and height. In ButtonsOverlap, OK ends at 10 + 40 = 50 and Cancel
// starts at 45; in ButtonsTouch it starts at exactly 50, which is refused too. The sound row has
// labels "2" and "3" sharing one unit, 89 to 90, which is allowed because their texts stay apart.
// The check box spans 52 to 62 + 2 = 64 and so crosses the group's lower edge at 60. The last
// button passes both the right edge (170 over 160) and the bottom (106 over 100), yet gives a
// single message.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogLayoutTest,
    testing::Values(
        // Label rectangles may overlap where their texts stay apart.
        LayoutCase{"Sound",
                   {Control(ControlKind::Label, -1, "&Duration:", 6, 13, 37, 10),
                    Control(ControlKind::Edit, 4, "", 46, 12, 22, 12),
                    Control(ControlKind::CentredLabel, -1, "2", 80, 13, 10, 8),
                    Control(ControlKind::CentredLabel, -1, "3", 89, 13, 10, 8),
                    Control(ControlKind::GroupBox, -1, "Days", 6, 34, 80, 50),
                    Control(ControlKind::CentredLabel, -1, "Sa", 15, 54, 10, 8),
                    Control(ControlKind::CheckBox, 15, "", 17, 62, 8, 12),
                    Control(ControlKind::DefaultButton, 1, "OK", 100, 40, 35, 16),
                    Control(ControlKind::Button, 2, "Cancel", 100, 70, 40, 16)},
                   ""},
        LayoutCase{"ButtonsOverlap",
                   {Control(ControlKind::DefaultButton, 1, "OK", 10, 70, 40, 16),
                    Control(ControlKind::Button, 2, "Cancel", 45, 70, 40, 16)},
                   "default button 1 \"OK\" runs into button 2 \"Cancel\""},
        LayoutCase{"ButtonsTouch",
                   {Control(ControlKind::DefaultButton, 1, "OK", 10, 70, 40, 16),
                    Control(ControlKind::Button, 2, "Cancel", 50, 70, 40, 16)},
                   "default button 1 \"OK\" runs into button 2 \"Cancel\""},
        LayoutCase{"CentredLabelsRunTogether",
                   {Control(ControlKind::CentredLabel, -1, "Sat", 10, 10, 14, 8),
                    Control(ControlKind::CentredLabel, -1, "Sun", 20, 10, 14, 8)},
                   "centred label \"Sat\" runs into centred label \"Sun\""},
        LayoutCase{"LabelTooNarrow",
                   {Control(ControlKind::Label, -1, "Saturday", 10, 10, 10, 8)},
                   "label \"Saturday\" needs"},
        LayoutCase{"RadioButtonTooNarrow",
                   {Control(ControlKind::Radio, 402, "", 10, 10, 3, 12)},
                   "radio 402 needs"},
        LayoutCase{
            "EditFieldTooLow", {Control(ControlKind::Edit, 9, "", 10, 10, 40, 5)}, "edit 9 needs"},
        LayoutCase{"CheckBoxAcrossAGroupFrame",
                   {kGroup, Control(ControlKind::CheckBox, 15, "", 20, 52, 8, 12)},
                   "check box 15 crosses the frame or title of group box \"Days\""},
        LayoutCase{"LabelUnderAGroupTitle",
                   {kGroup, Control(ControlKind::Label, -1, "M", 16, 10, 10, 8)},
                   "label \"M\" crosses the frame or title of group box \"Days\""},
        LayoutCase{"ButtonOutsideTheDialog",
                   {Control(ControlKind::Button, 2, "Cancel", 130, 90, 40, 16)},
                   "button 2 \"Cancel\" leaves the dialog"}),
    [](const testing::TestParamInfo<LayoutCase>& row) { return row.param.name; });

}  // namespace
}  // namespace ov::test
