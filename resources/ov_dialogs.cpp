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

// The alarm: field 55 for the minutes, before (56) or after (57), at the scheduled begin (58)
// and/or end (59). The two rows of choices stand a little further apart than they first did,
// so that today's taller indicators keep clear of each other.
wsys::DialogTemplate AlarmSetDialog() {
    return wsys::DialogTemplate{
        "AlarmSet",
        wsys::Rect{21, 120, 21 + 223, 120 + 55},
        "",
        {
            Control(ControlKind::Edit, 55, "", 21, 12, 12, 12),
            Control(ControlKind::Label, -1, "minutes", 38, 14, 30, 8),
            Control(ControlKind::Radio, 56, "before", 79, 6, 34, 12, true),
            Control(ControlKind::Radio, 57, "after", 79, 21, 32, 12),
            Control(ControlKind::CheckBox, 58, "scheduled Begin time.", 127, 6, 87, 12),
            Control(ControlKind::CheckBox, 59, "scheduled End time.", 127, 21, 88, 12),
            Control(ControlKind::DefaultButton, 1, "OK", 60, 37, 40, 14),
            Control(ControlKind::Button, 2, "Cancel", 130, 37, 40, 14),
        },
    };
}

// The minutes field stands where the dots of "Repeat alarm in ... minutes." were: the sentence
// is two labels on either side of it.
wsys::DialogTemplate SnoozeDialog() {
    return wsys::DialogTemplate{
        "Snooze",
        wsys::Rect{142, 151, 142 + 142, 151 + 62},
        "",
        {
            Control(ControlKind::Label, -1, "Repeat alarm in", 13, 13, 62, 10),
            Control(ControlKind::Edit, 55, "", 77, 10, 13, 17),
            Control(ControlKind::Label, -1, "minutes.", 93, 13, 38, 10),
            Control(ControlKind::DefaultButton, 1, "OK", 31, 37, 33, 16),
            Control(ControlKind::Button, 2, "Cancel", 74, 37, 34, 17),
        },
    };
}

// A completed event: its name (3), date (9), begin (5), duration (4) and end (6).
wsys::DialogTemplate CompletedEventDialog() {
    return wsys::DialogTemplate{
        "ArchiveBox",
        wsys::Rect{19, 18, 19 + 153, 18 + 101},
        "Completed Event",
        {
            Control(ControlKind::Edit, 3, "", 4, 12, 142, 12),
            Control(ControlKind::Label, -1, "Date:", 3, 38, 21, 9),
            Control(ControlKind::Edit, 9, "", 27, 37, 38, 12),
            Control(ControlKind::Label, -1, "&Began:", 2, 58, 24, 8),
            Control(ControlKind::Edit, 5, "", 30, 57, 29, 12),
            Control(ControlKind::Label, -1, "&Duration:", 75, 38, 37, 10),
            Control(ControlKind::Edit, 4, "", 115, 37, 25, 12),
            Control(ControlKind::Label, -1, "&Ended:", 75, 58, 24, 8),
            Control(ControlKind::Edit, 6, "", 110, 57, 28, 12),
            Control(ControlKind::DefaultButton, 1, "OK", 31, 81, 35, 16),
            Control(ControlKind::Button, 2, "Cancel", 80, 81, 36, 16),
        },
    };
}

// The defaults of new activities: duration (4), earliest begin (11) and latest end (12).
wsys::DialogTemplate DefaultsDialog() {
    return wsys::DialogTemplate{
        "DefaultsBox",
        wsys::Rect{15, 23, 15 + 153, 23 + 80},
        "New Activity Initial Settings",
        {
            Control(ControlKind::Label, -1, "Duration:", 6, 13, 37, 10),
            Control(ControlKind::Edit, 4, "", 46, 12, 22, 12),
            Control(ControlKind::Label, -1, "Earliest:", 6, 33, 37, 8),
            Control(ControlKind::Edit, 11, "", 46, 32, 29, 12),
            Control(ControlKind::Label, -1, "Latest:", 80, 33, 30, 8),
            Control(ControlKind::Edit, 12, "", 110, 32, 28, 12),
            Control(ControlKind::DefaultButton, 1, "OK", 35, 61, 35, 16),
            Control(ControlKind::Button, 2, "Cancel", 80, 61, 36, 16),
        },
    };
}

wsys::DialogTemplate GotoDateDialog() {
    return wsys::DialogTemplate{
        "GotoDate",
        wsys::Rect{83, 40, 83 + 126, 40 + 55},
        "",
        {
            Control(ControlKind::Label, -1, "Specific date:", 13, 11, 59, 10),
            Control(ControlKind::Edit, 9, "tomorrow", 77, 10, 36, 14),
            Control(ControlKind::DefaultButton, 1, "OK", 24, 30, 33, 16),
            Control(ControlKind::Button, 2, "Cancel", 69, 30, 34, 17),
        },
    };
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
        AlarmSetDialog(),
        SnoozeDialog(),
        CompletedEventDialog(),
        DefaultsDialog(),
        GotoDateDialog(),
    };
}

void RegisterSchedulerDialogs() {
    for (const wsys::DialogTemplate& dialog : SchedulerDialogTemplates())
        wsys::RegisterDialogTemplate(dialog);
}

}  // namespace ov
