/*
 * Describes the scheduler's dialogs as data and registers them with the window system. One
 * function builds each larger template, SchedulerDialogTemplates gathers them all, and
 * RegisterSchedulerDialogs hands them over one by one. A control is given by kind, number, text,
 * left, top, width and height, with an optional checked state at the end. The numbers come from
 * dialog_ids.h, which the dialog procedures share, and -1 stands for a control without a number
 * there. Weekdays are numbered from Sunday as 0 but shown from Monday on, so screen order and
 * number order differ.
 */
#include "resources/ov_resources.h"

#include <string>
#include <vector>

#include "resources/dialog_ids.h"
#include "wsys/dialog.h"

namespace ov {

using wsys::Control;
using wsys::ControlKind;

namespace {

// The number of windows (a radio button under each of the labels 2..7) and the weekdays (a check
// box under each of the labels Monday..Sunday).
wsys::DialogTemplate WeekGlanceDialog() {
    using namespace wk_glance;
    std::vector<wsys::ControlTemplate> controls{
        Control(ControlKind::GroupBox, -1, "Number of Windows", 9, 2, 81, 45),
    };
    // The labels are 10 wide, so their centres run 25, 34, 44 to 74, each within two units of the
    // centre of the radio button below it, 25.5, 35.5 to 75.5.
    const int countLabelX[] = {20, 29, 39, 49, 59, 69};
    // Index i stands for i + 2 windows: 0 gives the label "2" and button 402, 5 gives "7" and
    // button 407. The button's number less kCountButton is thus the count, and the loop's end has
    // to agree with kLastCount.
    for (int i = 0; i < 6; ++i) {
        controls.push_back(Control(ControlKind::CentredLabel, -1, std::to_string(i + 2),
                                   countLabelX[i], 17, 10, 8));
        // The button has no text of its own because the digit is a separate label above it. Only
        // the first is checked, so the template starts with two windows.
        controls.push_back(
            Control(ControlKind::Radio, kFirstCount + i, "", 22 + 10 * i, 29, 7, 12, i == 0));
    }
    controls.push_back(Control(ControlKind::GroupBox, -1, "Weekdays", 9, 56, 82, 45));
    // The order is Monday to Sunday, so "T" is Tuesday and "H" is Thursday.
    const char* const weekdayLabels[] = {"M", "T", "W", "H", "F", "Sa", "Su"};
    for (int i = 0; i < 7; ++i) {
        // Turns the column into the weekday number: column 0 is Monday, 1, and column 6 is Sunday,
        // 7 % 7 = 0. From left to right the boxes are therefore numbered 16 to 21 and then 15.
        const int weekday = (i + 1) % 7;
        controls.push_back(
            Control(ControlKind::CentredLabel, -1, weekdayLabels[i], 15 + 10 * i, 70, 10, 8));
        controls.push_back(
            Control(ControlKind::CheckBox, kWeekdayBox + weekday, "", 17 + 10 * i, 78, 8, 12));
    }
    controls.push_back(Control(ControlKind::DefaultButton, kOk, "OK", 13, 118, 32, 18));
    controls.push_back(Control(ControlKind::Button, kCancel, "Cancel", 55, 118, 34, 18));
    // Rect takes edges, not sizes, so the width 104 and the height 152 are added to the left and
    // top. The other templates are written the same way, and moving a dialog means changing both
    // uses of a number.
    return wsys::DialogTemplate{"WkGlance", wsys::Rect{109, 26, 109 + 104, 26 + 152}, "", controls};
}

// The alarm: its minutes, before or after, at the scheduled begin and/or end. The two rows of
// choices stand a little further apart than they first did, so that today's taller indicators
// keep clear of each other.
wsys::DialogTemplate AlarmSetDialog() {
    using namespace alarm_set;
    // "before" and "after" exclude each other and "before" starts checked, while the begin and end
    // boxes are independent, so both or neither can be on. The rows begin at 6 and 21 and are 12
    // high, which leaves 3 units between them and 4 above the buttons at 37.
    return wsys::DialogTemplate{
        "AlarmSet",
        wsys::Rect{21, 120, 21 + 223, 120 + 55},
        "",
        {
            Control(ControlKind::Edit, kMinutes, "", 21, 12, 12, 12),
            Control(ControlKind::Label, -1, "minutes", 38, 14, 30, 8),
            Control(ControlKind::Radio, kBefore, "before", 79, 6, 34, 12, true),
            Control(ControlKind::Radio, kAfter, "after", 79, 21, 32, 12),
            Control(ControlKind::CheckBox, kAtBegin, "scheduled Begin time.", 127, 6, 87, 12),
            Control(ControlKind::CheckBox, kAtEnd, "scheduled End time.", 127, 21, 88, 12),
            Control(ControlKind::DefaultButton, kOk, "OK", 60, 37, 40, 14),
            Control(ControlKind::Button, kCancel, "Cancel", 130, 37, 40, 14),
        },
    };
}

// The minutes field stands where the dots of "Repeat alarm in ... minutes." were: the sentence
// is two labels on either side of it.
wsys::DialogTemplate SnoozeDialog() {
    // The sentence runs across three controls: the first label covers 13 to 75, the field 77 to
    // 90, and the second label begins at 93. Widening one means moving those to its right.
    return wsys::DialogTemplate{
        "Snooze",
        wsys::Rect{142, 151, 142 + 142, 151 + 62},
        "",
        {
            Control(ControlKind::Label, -1, "Repeat alarm in", 13, 13, 62, 10),
            Control(ControlKind::Edit, snooze::kMinutes, "", 77, 10, 13, 17),
            Control(ControlKind::Label, -1, "minutes.", 93, 13, 38, 10),
            Control(ControlKind::DefaultButton, kOk, "OK", 31, 37, 33, 16),
            Control(ControlKind::Button, kCancel, "Cancel", 74, 37, 34, 17),
        },
    };
}

// A completed event: its name, date, begin, duration and end.
wsys::DialogTemplate CompletedEventDialog() {
    using namespace archive_box;
    // The fields stand in two columns, date and begin on the left, duration and end on the right,
    // but are listed column by column. Each label comes directly before its field; in Windows
    // dialogs a label's & letter leads to the control after it, so a label and its field should be
    // moved together.
    return wsys::DialogTemplate{
        "ArchiveBox",
        wsys::Rect{19, 18, 19 + 153, 18 + 101},
        "Completed Event",
        {
            Control(ControlKind::Edit, kName, "", 4, 12, 142, 12),
            Control(ControlKind::Label, -1, "Date:", 3, 38, 21, 9),
            Control(ControlKind::Edit, kDate, "", 27, 37, 38, 12),
            Control(ControlKind::Label, -1, "&Began:", 2, 58, 24, 8),
            Control(ControlKind::Edit, kBegan, "", 30, 57, 29, 12),
            Control(ControlKind::Label, -1, "&Duration:", 75, 38, 37, 10),
            Control(ControlKind::Edit, kDuration, "", 115, 37, 25, 12),
            Control(ControlKind::Label, -1, "&Ended:", 75, 58, 24, 8),
            Control(ControlKind::Edit, kEnded, "", 110, 57, 28, 12),
            Control(ControlKind::DefaultButton, kOk, "OK", 31, 81, 35, 16),
            Control(ControlKind::Button, kCancel, "Cancel", 80, 81, 36, 16),
        },
    };
}

// The defaults of new activities: duration, earliest begin and latest end.
wsys::DialogTemplate DefaultsDialog() {
    using namespace defaults_box;
    // The three fields have the same numbers, 4, 11 and 12, as the duration, earliest and latest
    // fields of "DefineBox". The constants are separate, though, so changing one dialog's numbers
    // leaves the other's alone.
    return wsys::DialogTemplate{
        "DefaultsBox",
        wsys::Rect{15, 23, 15 + 153, 23 + 80},
        "New Activity Initial Settings",
        {
            Control(ControlKind::Label, -1, "Duration:", 6, 13, 37, 10),
            Control(ControlKind::Edit, kDuration, "", 46, 12, 22, 12),
            Control(ControlKind::Label, -1, "Earliest:", 6, 33, 37, 8),
            Control(ControlKind::Edit, kEarliest, "", 46, 32, 29, 12),
            Control(ControlKind::Label, -1, "Latest:", 80, 33, 30, 8),
            Control(ControlKind::Edit, kLatest, "", 110, 32, 28, 12),
            Control(ControlKind::DefaultButton, kOk, "OK", 35, 61, 35, 16),
            Control(ControlKind::Button, kCancel, "Cancel", 80, 61, 36, 16),
        },
    };
}

// The date field comes filled with "tomorrow". Code that reads it has to understand that word as
// well as a written date, unless the field is filled anew when the dialog opens.
wsys::DialogTemplate GotoDateDialog() {
    return wsys::DialogTemplate{
        "GotoDate",
        wsys::Rect{83, 40, 83 + 126, 40 + 55},
        "",
        {
            Control(ControlKind::Label, -1, "Specific date:", 13, 11, 59, 10),
            Control(ControlKind::Edit, goto_date::kDate, "tomorrow", 77, 10, 36, 14),
            Control(ControlKind::DefaultButton, kOk, "OK", 24, 30, 33, 16),
            Control(ControlKind::Button, kCancel, "Cancel", 69, 30, 34, 17),
        },
    };
}

// Defining an activity: title, duration, date, begin and bounds, alarm, recurrence, and the
// instance of a recurring activity.
wsys::DialogTemplate DefineDialog() {
    using namespace define_box;
    // There are two separate radio choices here, floating or fixed and the three kinds of
    // instance, and the template checks none of them, so no choice shows until code sets one. The
    // labels for date, time and bounds have numbers so that code can reach them; the other labels
    // have -1. The alarm's check box has no text, and the button just to its right serves as its
    // caption.
    const std::vector<wsys::ControlTemplate> controls{
        Control(ControlKind::Label, -1, "&Title:", 5, 7, 29, 16),
        Control(ControlKind::Edit, kTitle, "", 34, 7, 177, 12),
        Control(ControlKind::Label, -1, "&Duration:", 5, 30, 38, 9),
        Control(ControlKind::Edit, kDuration, "", 43, 29, 22, 12),
        Control(ControlKind::Label, kDateLabel, "Da&te:", 5, 52, 21, 8),
        Control(ControlKind::Edit, kDate, "", 28, 50, 37, 12),
        Control(ControlKind::GroupBox, -1, "", 70, 26, 141, 75),
        Control(ControlKind::Label, -1, "&Begin time:", 75, 42, 44, 11),
        Control(ControlKind::Edit, kBegin, "", 123, 39, 32, 12),
        Control(ControlKind::CentredLabel, kTimeLabel, "Preferably", 115, 53, 48, 12),
        Control(ControlKind::Radio, kFloating, "Floatin&g", 164, 33, 43, 12),
        Control(ControlKind::Radio, kFixed, "&Fixed", 164, 47, 43, 12),
        Control(ControlKind::Label, kBoundsLabel, "Bounds:", 75, 82, 34, 11),
        Control(ControlKind::Label, kEarliestLabel, "&Earliest", 123, 70, 31, 10),
        Control(ControlKind::Edit, kEarliest, "", 123, 82, 32, 12),
        Control(ControlKind::Label, kLatestLabel, "&Latest", 170, 70, 26, 10),
        Control(ControlKind::Edit, kLatest, "", 168, 82, 32, 12),
        Control(ControlKind::CheckBox, kAlarmOn, "", 6, 73, 8, 12),
        Control(ControlKind::Button, kAlarm, "&Alarm...", 16, 70, 38, 16),
        Control(ControlKind::Button, kRecurring, "&Recurring...", 5, 92, 57, 16),
        Control(ControlKind::Radio, kStandard, "&Standard", 13, 122, 44, 12),
        Control(ControlKind::Radio, kException, "E&xception", 13, 136, 48, 12),
        Control(ControlKind::Radio, kCancelled, "&Cancelled", 13, 150, 52, 12),
        Control(ControlKind::GroupBox, kInstanceGroup, "Instance", 5, 110, 137, 56),
        Control(ControlKind::CentredLabel, kInstanceDay, "", 60, 123, 80, 12),
        Control(ControlKind::Button, kPrior, "&Prior", 66, 140, 32, 17),
        Control(ControlKind::Button, kNext, "&Next", 102, 140, 32, 17),
        Control(ControlKind::DefaultButton, kOk, "&Ok", 158, 114, 39, 17),
        Control(ControlKind::Button, kCancel, "Cancel", 158, 142, 39, 17),
    };
    // The controls reach 211 to the right and 166 down, inside the 223 by 174 given here. A
    // control added beyond them needs a larger rectangle.
    return wsys::DialogTemplate{"DefineBox", wsys::Rect{19, 18, 19 + 223, 18 + 174}, "", controls};
}

// The weekday headings over the weekday boxes, Monday first.
void AddWeekdayRow(std::vector<wsys::ControlTemplate>& controls) {
    using namespace beta_box;
    const char* const headings[] = {"M", "T", "W", "H", "F", "Sa", "Su"};
    for (int column = 0; column < 7; ++column) {
        // Both the heading and the box are numbered by weekday, not by column: Monday in column 0
        // has heading 77 and box 16, Sunday in column 6 has heading 76 and box 15.
        const int weekday = (column + 1) % 7;
        // A heading 12 wide from 118 and a box 8 wide from 120 share the centre 124, and both
        // advance by 15, so each box stays centred under its heading. The two step widths have to
        // change together.
        controls.push_back(Control(ControlKind::CentredLabel, kSundayHeading + weekday,
                                   headings[column], 118 + 15 * column, 52, 12, 8));
    }
    // A second loop, so that the seven boxes follow one another in the control list instead of
    // alternating with their headings.
    for (int column = 0; column < 7; ++column) {
        const int weekday = (column + 1) % 7;
        controls.push_back(Control(ControlKind::CheckBox, kWeekdayBox + weekday, "",
                                   120 + 15 * column, 63, 8, 12));
    }
}

// Five rows of seven boxes, Monday first: the days 1..31 by date, or the 1st to 4th and the
// last of each weekday.
void AddMonthGrid(std::vector<wsys::ControlTemplate>& controls) {
    using namespace beta_box;
    // The rows are not evenly spaced. The boxes are 12 high and the smallest step is 13, from 121
    // to 134, so one unit is left there.
    const int rowTops[] = {106, 121, 134, 150, 165};
    for (int row = 0; row < 5; ++row) {
        // The row labels hold only blanks, as many as "1st" and "last" have letters. Their
        // numbers, 39 to 43, let code put the texts in when the rows stand for the 1st to the last
        // weekday of a month.
        controls.push_back(Control(ControlKind::Label, kRowLabel + row, row == 4 ? "    " : "   ",
                                   140, rowTops[row] + 2, 16, 8));
    }
    // v counts from 1 so that the box's number less 400 is the day itself. Box 431 has v = 31,
    // which gives row 30 / 7 = 4 and column 30 % 7 = 2: the 31st by date, or the last Wednesday by
    // weekday.
    for (int v = 1; v <= kGridBoxes; ++v) {
        const int row = (v - 1) / 7;
        const int column = (v - 1) % 7;
        // The last four boxes, 432 to 435, match no day of a month and have a meaning only by
        // weekday. They are of the three-state kind and carry blanks instead of a number.
        const bool day = v <= kDayBoxes;
        // Every text is two characters long: "5 " for a single digit, "31" for two, and two blanks
        // past the last day.
        const std::string text = !day ? "  " : v < 10 ? std::to_string(v) + " " : std::to_string(v);
        controls.push_back(Control(day ? ControlKind::CheckBox : ControlKind::ThreeState,
                                   kGridBox + v, text, 158 + 21 * column, rowTops[row], 21, 12));
    }
}

// The recurrence of an activity: its kind and interval, weekdays, month days, first and last
// day. The interval fields follow the texts of their radio buttons, and the month grid, the
// weekday headings and the "Cardinal weekdays" button are wide enough for their texts.
wsys::DialogTemplate RecurrenceDialog() {
    using namespace beta_box;
    // The eight kinds form four pairs, a plain one and one with an interval field. Each field
    // begins 2 units after its radio button ends, as in 12 + 62 = 74 and 76 for days, so a longer
    // text means a wider button and a field moved along with it. None of the kinds is checked
    // here.
    std::vector<wsys::ControlTemplate> controls{
        Control(ControlKind::Radio, kDaily, "&Daily", 12, 10, 36, 12),
        Control(ControlKind::Radio, kEveryDays, "Every  .. days", 12, 30, 62, 12),
        Control(ControlKind::Radio, kWeekly, "&Weekly on...", 12, 50, 59, 12),
        Control(ControlKind::Radio, kEveryWeeks, "Every .. weeks...", 12, 70, 76, 12),
        Control(ControlKind::Radio, kMonthly, "&Monthly on...", 12, 90, 60, 12),
        Control(ControlKind::Radio, kEveryMonths, "Every  .. months on...", 12, 111, 98, 12),
        Control(ControlKind::Radio, kAnnually, "&Annually from starting date", 12, 142, 121, 12),
        Control(ControlKind::Radio, kEveryYears, "Every .. years from starting", 12, 166, 114, 12),
        Control(ControlKind::Edit, kDaysField, "", 76, 30, 18, 12),
        Control(ControlKind::Edit, kWeeksField, "", 90, 70, 18, 12),
        Control(ControlKind::Edit, kMonthsField, "", 112, 111, 14, 12),
        Control(ControlKind::Edit, kYearsField, "", 128, 166, 10, 12),
    };
    AddWeekdayRow(controls);
    // A second choice, apart from the eight kinds: whether the grid below is read as days 1 to 31
    // or as weekdays counted within the month. The same 35 boxes serve both readings, so a box's
    // number means nothing without knowing which of these two is on.
    controls.push_back(Control(ControlKind::Radio, kByDate, "&Ordinal month days", 96, 90, 84, 12));
    controls.push_back(
        Control(ControlKind::Radio, kByWeekday, "&Cardinal weekdays", 198, 90, 90, 12));
    // The grid's last column ends at 284 + 21 = 305 and its last row at 165 + 12 = 177, just
    // inside the dialog's 310 by 190.
    AddMonthGrid(controls);
    controls.push_back(Control(ControlKind::Label, -1, "&Starting:", 90, 10, 34, 10));
    controls.push_back(Control(ControlKind::Edit, kStarting, "", 132, 10, 37, 12));
    controls.push_back(Control(ControlKind::Label, -1, "&Ending:", 180, 10, 30, 10));
    controls.push_back(Control(ControlKind::Edit, kEnding, "", 216, 10, 37, 12));
    controls.push_back(Control(ControlKind::DefaultButton, kOk, "OK", 242, 38, 40, 14));
    controls.push_back(Control(ControlKind::Button, kCancel, "Cancel", 242, 60, 40, 14));
    return wsys::DialogTemplate{"BetaDefineBox", wsys::Rect{10, 57, 10 + 310, 57 + 190}, "",
                                controls};
}

}  // namespace

// The list is built anew on each call and belongs to the caller. A new dialog has to be added
// here, as registration goes through this list and nothing else.
std::vector<wsys::DialogTemplate> SchedulerDialogTemplates() {
    return {
        wsys::DialogTemplate{
            "AboutBox",
            wsys::Rect{30, 28, 30 + 170, 28 + 100},
            "",
            {
                Control(ControlKind::CentredLabel, -1, "Orvandel", 0, 8, 170, 8),
                Control(ControlKind::CentredLabel, -1, "Version 2.0", 0, 20, 170, 8),
                Control(ControlKind::DefaultButton, kOk, "Ok", 67, 81, 36, 14),
            },
        },
        WeekGlanceDialog(),
        AlarmSetDialog(),
        SnoozeDialog(),
        CompletedEventDialog(),
        DefaultsDialog(),
        GotoDateDialog(),
        DefineDialog(),
        RecurrenceDialog(),
    };
}

// The list lives only until the loop ends, so a registration can outlast it only with its own copy
// of the template.
void RegisterSchedulerDialogs() {
    for (const wsys::DialogTemplate& dialog : SchedulerDialogTemplates())
        wsys::RegisterDialogTemplate(dialog);
}

}  // namespace ov
