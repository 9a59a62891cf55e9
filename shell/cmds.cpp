#include "shell/cmds.h"

#include "datafile/paksave.h"
#include "foundation/today.h"
#include "shell/define.h"
#include "shell/face.h"
#include "shell/hooks.h"
#include "shell/viewstate.h"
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

bool InWeekView() {
    return CurrentView().ViewMode == ViewKind::Week;
}

// The displayed day becomes `day`, in the selected window.
void Display(DayNumber day) {
    CurrentView().DisplayedDay = day;
    if (const wsys::WindowHandle window = SelectedScheduleWindow(); window != 0)
        ShowDay(window, day);
}

void NextDay() {
    ViewState& view = CurrentView();
    if (view.DisplayedDay > kLastDay - 1) {
        wsys::MessageBeep();
    } else if (InWeekView()) {
        view.DisplayedDay = StepWeekSetToNextDay();
    } else {
        Display(static_cast<DayNumber>(view.DisplayedDay + 1));
    }
}

void PriorDay() {
    ViewState& view = CurrentView();
    if (view.DisplayedDay <= kFirstNavigableDay) {
        wsys::MessageBeep();
    } else if (InWeekView()) {
        view.DisplayedDay = StepWeekSetToPriorDay();
    } else {
        Display(static_cast<DayNumber>(view.DisplayedDay - 1));
    }
}

// The week steps end at once, without the common tail, beyond the day limits.
bool StepWeek(Command command) {
    ViewState& view = CurrentView();
    const int days = command == Command::PriorWeek ? -7 : 7;
    const int day = view.DisplayedDay + days;
    if (days < 0 ? day < kFirstNavigableDay : day > kLastDay) return false;
    if (InWeekView()) {
        view.DisplayedDay = StepWeekSetByDays(days);
    } else {
        Display(static_cast<DayNumber>(day));
    }
    return true;
}

// Moves the selection to the window `offset` away; false when there is none.
bool SelectNeighbourWindow(int offset) {
    ViewState& view = CurrentView();
    const int index = view.SelectedScheduleIndex + offset;
    if (index < 0 || index >= view.ShownScheduleCount) return false;
    const wsys::WindowHandle old = SelectedScheduleWindow();
    view.SelectedScheduleIndex = index;
    view.DisplayedDay = view.CurrentSet().slots[static_cast<std::size_t>(index)].day;
    wsys::SendMessage(old, wsys::MessageKind::Paint);
    wsys::SendMessage(SelectedScheduleWindow(), wsys::MessageKind::Paint);
    return true;
}

void GoToToday() {
    ViewState& view = CurrentView();
    if (InWeekView()) {
        view.DisplayedDay = StepWeekSetToToday();
    } else if (view.DisplayedDay != Today) {
        Display(Today);
    }
}

void GoToFirstDayWithEntries() {
    if (InWeekView() || TermCount() == 0) return;
    const DayNumber first = FirstDayWithEntries();
    if (first != CurrentView().DisplayedDay) Display(first);
}

void ScrollPage(wsys::WindowHandle window, Command command) {
    const bool back = command == Command::PriorPage || command == Command::PriorPageOfWindow;
    ScrollSchedule(window, back ? kPageUp : kPageDown, 0);
}

// After every command: an exception that no longer differs from its task becomes a plain
// occurrence again, and the calendar follows the displayed day.
void CommonTail() {
    const LocalRef selected = SelectedEntry();
    if (selected != 0 && (ActivityFlags(EntryActivity(selected)) & Exception) != 0 &&
        ExceptionMatchesTask(selected) == 1)
        RevertException(selected);
    if (CalendarWindow() != 0) UpdateCalendar(CurrentView().DisplayedDay);
}

// The commands of this dispatcher; false for a number it does not know.
bool Dispatch(const wsys::Message& message, Command command, Status& status) {
    switch (command) {
        case Command::NextSchedule:
            if (!SelectNeighbourWindow(1)) NextDay();
            return true;
        case Command::PriorSchedule:
            if (!SelectNeighbourWindow(-1)) PriorDay();
            return true;
        case Command::PriorEvent:
        case Command::NextEvent:
            MoveSelection(command);
            return true;
        case Command::MoveEventEarlier:
        case Command::MoveEventLater:
            if (MoveEntryInDay(command) == 1) ChangeFlag = 1;
            return true;
        case Command::NextDay:
            NextDay();
            return true;
        case Command::PriorDay:
            PriorDay();
            return true;
        case Command::ShowToday:
            GoToToday();
            return true;
        case Command::RefineActivity:
            RefineScheduledActivity(message.window, SelectedEntry(), status);
            return true;
        case Command::InsertActivity:
            InsertScheduledActivity(message.window, SelectedEntry(), status);
            return true;
        case Command::PriorPage:
        case Command::NextPage:
            ScrollPage(SelectedScheduleWindow(), command);
            return true;
        case Command::PriorPageOfWindow:
        case Command::NextPageOfWindow:
            ScrollPage(static_cast<wsys::WindowHandle>(message.lParam), command);
            return true;
        case Command::FirstDayWithEntries:
            GoToFirstDayWithEntries();
            return true;
        case Command::RepaintSelectedSchedule:
            if (SelectedScheduleWindow() != 0)
                wsys::InvalidateWindow(SelectedScheduleWindow(), true);
            return true;
        default:
            if (!IsViewCommand(command)) return false;
            ViewCommand(message.window, command);
            return true;
    }
}

}  // namespace

LocalRef SelectedEntry() {
    const DayNumber day = CurrentView().DisplayedDay;
    const LocalRef term = day != 0 ? FindTerm(day) : 0;
    return term != 0 ? TermSelectedEntry(term) : 0;
}

int ListCommand(Command command, Status&) {
    switch (command) {
        case Command::PriorEvent:
        case Command::NextEvent:
            MoveListSelection(command);
            return 1;
        case Command::NextSchedule:
        case Command::PriorSchedule:
        case Command::ShowToday:
        case Command::FixEventTime:
        case Command::HighlightActivity:
        case Command::MarkEventCompleted:
            return 1;
        default:
            return command >= Command::MoveEventNextSchedule && command <= Command::PriorDay ? 1
                                                                                             : 0;
    }
}

std::intptr_t ScheduleCommand(const wsys::Message& message) {
    const auto command = static_cast<Command>(message.wParam);
    Status status = 0;
    if (CurrentView().ViewMode == ViewKind::List &&
        (ListDefineCommand(message.window, command, status) == 1 ||
         ListCommand(command, status) == 1))
        return status != 0 ? 0 : 1;
    if (command == Command::PriorWeek || command == Command::NextWeek) {
        if (!StepWeek(command)) return 1;
    } else if (!Dispatch(message, command, status)) {
        return wsys::DefWindowProc(message);
    }
    if (status != 0) return 0;
    CommonTail();
    return 1;
}

}  // namespace ov
