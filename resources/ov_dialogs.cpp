#include "resources/ov_resources.h"

#include <string>
#include <vector>

#include "wsys/dialog.h"

namespace ov {

using wsys::Control;
using wsys::ControlKind;

namespace {

// The number of windows (radio buttons 402..407 under the labels 2..7) and the weekdays (check
// boxes 16..21 and 15 under the labels Monday..Sunday: box 15 + w is weekday w).
wsys::DialogTemplate WeekGlanceDialog() {
    std::vector<wsys::ControlTemplate> controls{
        Control(ControlKind::GroupBox, -1, "Number of Windows", 9, 2, 81, 45),
    };
    const int countLabelX[] = {20, 29, 39, 49, 59, 69};
    for (int i = 0; i < 6; ++i) {
        controls.push_back(Control(ControlKind::CentredLabel, -1, std::to_string(i + 2),
                                   countLabelX[i], 17, 10, 8));
        controls.push_back(
            Control(ControlKind::Radio, 402 + i, "", 22 + 10 * i, 29, 7, 12, i == 0));
    }
    controls.push_back(Control(ControlKind::GroupBox, -1, "Weekdays", 9, 56, 82, 45));
    const char* const weekdayLabels[] = {"M", "T", "W", "H", "F", "Sa", "Su"};
    const int weekdayBoxes[] = {16, 17, 18, 19, 20, 21, 15};
    for (int i = 0; i < 7; ++i) {
        controls.push_back(
            Control(ControlKind::CentredLabel, -1, weekdayLabels[i], 15 + 10 * i, 70, 10, 8));
        controls.push_back(
            Control(ControlKind::CheckBox, weekdayBoxes[i], "", 17 + 10 * i, 78, 8, 12));
    }
    controls.push_back(Control(ControlKind::DefaultButton, 1, "OK", 13, 118, 32, 18));
    controls.push_back(Control(ControlKind::Button, 2, "Cancel", 55, 118, 34, 18));
    return wsys::DialogTemplate{"WkGlance", wsys::Rect{109, 26, 109 + 104, 26 + 152}, "", controls};
}

}  // namespace

std::vector<wsys::DialogTemplate> SchedulerDialogTemplates() {
    return {
        wsys::DialogTemplate{
            "AboutBox",
            wsys::Rect{30, 28, 30 + 170, 28 + 100},
            "",
            {
                Control(ControlKind::CentredLabel, -1, "Orvandel", 0, 8, 170, 8),
                Control(ControlKind::CentredLabel, -1, "Version 2.0", 0, 20, 170, 8),
                Control(ControlKind::DefaultButton, 1, "Ok", 67, 81, 36, 14),
            },
        },
        WeekGlanceDialog(),
    };
}

void RegisterSchedulerDialogs() {
    for (const wsys::DialogTemplate& dialog : SchedulerDialogTemplates())
        wsys::RegisterDialogTemplate(dialog);
}

}  // namespace ov
