#include "shell/cmds.h"

#include "datafile/paksave.h"
#include "foundation/today.h"
#include "printing/print.h"
#include "shell/face.h"
#include "shell/hooks.h"
#include "shell/mainwnd.h"
#include "shell/winds.h"
#include "store/records.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "wsys/msgbox.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov {
namespace {

// The displayed day becomes `day`, in the selected window.
void Display(DayNumber day) {
    DisplayedDay = day;
    if (const wsys::WindowHandle window = SelectedScheduleWindow(); window != 0)
        ShowDay(window, day);
}

// Steps the displayed day: the week view re-flows its set, the others show the new day.
void StepDays(int weekStep, int days) {
    if (ViewMode == kWeekView) {
        DisplayedDay = StepWeekSet(weekStep);
    } else {
        Display(static_cast<DayNumber>(DisplayedDay + days));
    }
}

void NextDay() {
    if (DisplayedDay > kLastDay - 1) {
        wsys::MessageBeep();
        return;
    }
    StepDays(1, 1);
}

void PriorDay() {
    if (DisplayedDay <= kFirstNavigableDay) {
        wsys::MessageBeep();
        return;
    }
    StepDays(-1, -1);
}

// Moves the selection to the window `offset` away; 0 when there is none.
bool SelectNeighbourWindow(int offset) {
    const int index = SelectedScheduleIndex + offset;
    if (index < 0 || index >= ShownScheduleCount) return false;
    const wsys::WindowHandle old = SelectedScheduleWindow();
    SelectedScheduleIndex = index;
    DisplayedDay = CurrentSet->slots[static_cast<std::size_t>(index)].day;
    wsys::SendMessage(old, wsys::MessageKind::Paint);
    wsys::SendMessage(SelectedScheduleWindow(), wsys::MessageKind::Paint);
    return true;
}

void GoToToday() {
    if (ViewMode == kWeekView) {
        DisplayedDay = StepWeekSet(0);
    } else if (DisplayedDay != Today) {
        Display(Today);
    }
}

void GoToFirstDayWithEntries() {
    if (ViewMode == kWeekView || TermCount() == 0) return;
    const DayNumber first = FirstDayWithEntries();
    if (first != DisplayedDay) Display(first);
}

void ScrollGivenWindow(int command, std::intptr_t window) {
    ScrollSchedule(static_cast<wsys::WindowHandle>(window), command == 29 ? kPageUp : kPageDown, 0);
}

// After every command: an exception that no longer differs from its task becomes a plain
// occurrence again, and the calendar follows the displayed day.
void CommonTail() {
    const LocalRef selected = SelectedEntry();
    if (selected != 0 && (ActivityFlags(EntryActivity(selected)) & Exception) != 0 &&
        ExceptionMatchesTask(selected) == 1)
        RevertException(selected);
    if (CalendarWindow() != 0) UpdateCalendar(DisplayedDay);
}

// The commands of this dispatcher; false for a number it does not know.
bool Dispatch(int command, std::intptr_t lParam) {
    switch (command) {
        case 3:
            if (DisplayedDay != 0) PrintDay(MainWindow, DisplayedDay);
            return true;
        case 4:
            PrintDay(MainWindow, Today);
            return true;
        case 5:
            if (!SelectNeighbourWindow(1)) NextDay();
            return true;
        case 6:
            if (!SelectNeighbourWindow(-1)) PriorDay();
            return true;
        case 7:
        case 8:
            MoveSelection(command);
            return true;
        case 11:
        case 12:
            if (MoveEntryInDay(command) == 1) ChangeFlag = 1;
            return true;
        case 17:
            NextDay();
            return true;
        case 18:
            PriorDay();
            return true;
        case 24:
            GoToToday();
            return true;
        case 27:
        case 28:
            ScrollSchedule(SelectedScheduleWindow(), command == 27 ? kPageUp : kPageDown, 0);
            return true;
        case 29:
        case 30:
            ScrollGivenWindow(command, lParam);
            return true;
        case 31:
        case 32:
        case 33:
        case 34:
        case 35:
        case 43:
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
            ViewCommand(MainWindow, command);
            return true;
        case 40:
            GoToFirstDayWithEntries();
            return true;
        case 56:
            if (SelectedScheduleWindow() != 0)
                wsys::InvalidateWindow(SelectedScheduleWindow(), true);
            return true;
        default:
            return false;
    }
}

// The week steps end at once, without the common tail, beyond the day limits.
bool WeekStepAllowed(int command) {
    const int day = DisplayedDay + (command == 13 ? -7 : 7);
    return command == 13 ? day >= kFirstNavigableDay : day <= kLastDay;
}

}  // namespace

int ListCommand(int command, Status&) {
    switch (command) {
        case 7:
        case 8:
            MoveListSelection(command);
            return 1;
        case 5:
        case 6:
        case 24:
        case 53:
        case 54:
        case 55:
            return 1;
        default:
            return command >= 9 && command <= 18 ? 1 : 0;
    }
}

std::intptr_t ScheduleCommand(const wsys::Message& message) {
    const int command = static_cast<int>(message.wParam);
    Status status = 0;
    if (ViewMode == kListView && ListCommand(command, status) == 1) return 1;
    if (status != 0) return 0;
    if (command == 13 || command == 14) {
        if (!WeekStepAllowed(command)) return 1;
        StepDays(command == 13 ? -7 : 7, command == 13 ? -7 : 7);
    } else if (!Dispatch(command, message.lParam)) {
        return wsys::DefWindowProc(message);
    }
    CommonTail();
    return 1;
}

}  // namespace ov
