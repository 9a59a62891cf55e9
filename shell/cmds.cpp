#include "shell/cmds.h"

#include <optional>

#include "dialogs/gotodate.h"
#include "engine/eventflag.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/today.h"
#include "printing/print.h"
#include "shell/calendar.h"
#include "shell/define.h"
#include "shell/deletes.h"
#include "shell/desktopfile.h"
#include "shell/face.h"
#include "shell/paint.h"
#include "shell/pointer.h"
#include "shell/viewstate.h"
#include "shell/winds.h"
#include "store/records.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "wsys/msgbox.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov {
namespace {

// How a command of this dispatcher ended: the common tail follows only a command that did its
// work; one that meets a day limit ends at once.
enum class Outcome { Done, EndedAtOnce, Unknown };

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

// A week back or forward; false, with nothing done, when the day reached would lie before
// the first navigable day or after `lastDay`.
bool StepWeek(int days, int lastDay) {
    ViewState& view = CurrentView();
    const int day = view.DisplayedDay + days;
    if (days < 0 ? day < kFirstNavigableDay : day > lastDay) return false;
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
    SelectScheduleWindow(index);
    return true;
}

// The displayed day goes where a juggle takes the event: the neighbouring window's day, else
// the next or previous day (in the week view the set's next or previous weekday), or a week
// away. False at the day limits, where nothing happens.
bool StepToJuggleTarget(Command command) {
    const int day = CurrentView().DisplayedDay;
    switch (command) {
        case Command::MoveEventNextSchedule:
            if (day >= kLastDay) return false;
            if (SelectNeighbourWindow(1)) return true;
            if (InWeekView()) {
                CurrentView().DisplayedDay = StepWeekSetToNextDay();
            } else {
                Display(static_cast<DayNumber>(day + 1));
            }
            return true;
        case Command::MoveEventPriorSchedule:
            if (day < kFirstNavigableDay) return false;
            if (SelectNeighbourWindow(-1)) return true;
            if (InWeekView()) {
                CurrentView().DisplayedDay = StepWeekSetToPriorDay();
            } else {
                Display(static_cast<DayNumber>(day - 1));
            }
            return true;
        case Command::MoveEventPriorWeek:
            return StepWeek(-7, kLastDay);
        default:
            return StepWeek(7, kLastDay - 1);
    }
}

// The selected event follows the displayed day to the juggle's target, where it is placed
// anew and stays selected; without one only the displayed day moves.
Outcome Juggle(Command command, Status& status) {
    const LocalRef selected = SelectedEntry();
    if (!StepToJuggleTarget(command)) return Outcome::EndedAtOnce;
    if (selected != 0 && MoveEntryToDay(selected, CurrentView().DisplayedDay, status) != 0)
        NoteChange();
    return Outcome::Done;
}

// Fix time and completed (commands 53 and 55). A task's record is shared by its occurrences,
// so its rows are redrawn on every day shown.
void ToggleOwnFlag(std::uint8_t flag, Status& status) {
    const LocalRef selected = SelectedEntry();
    if (selected == 0) return;
    const Handle activity = EntryActivity(selected);
    const bool shared = (ActivityFlags(activity) & Task) != 0;
    RepaintActivityRows(activity, shared ? 0 : CurrentView().DisplayedDay);
    if (ToggleEventFlag(selected, flag, status) == 1) NoteChange();
}

// Highlighting marks the activity itself: every occurrence of a task, on every day shown.
void ToggleHighlight(Status& status) {
    const LocalRef selected = SelectedEntry();
    if (ToggleEventFlag(selected, Highlighted, status) != 1) return;
    NoteChange();
    RepaintActivityRows(EntryActivity(selected), 0);
}

// A day chosen by its date: in the week view the set starts from it, and its first window
// shows it.
void ShowChosenDay(DayNumber day) {
    ViewState& view = CurrentView();
    if (InWeekView()) {
        view.SelectedScheduleIndex = 0;
        view.DisplayedDay = StepWeekSetFrom(day);
    } else {
        Display(day);
    }
}

// Cancel, or a text that is not a date, keeps the view as it is.
void GoToSpecificDate(wsys::WindowHandle mainWindow) {
    ViewState& view = CurrentView();
    const std::optional<DayNumber> typed = OpenGotoDateDialog(mainWindow, view.GotoDateValue);
    if (!typed) return;
    view.GotoDateValue = *typed;
    if (*typed != 0) ShowChosenDay(*typed);
}

// A day of the calendar window that a click chose; the calendar may show days beyond those
// the views step to.
void ShowClickedDay(std::intptr_t day) {
    if (day >= kFirstNavigableDay && day <= kLastDay) ShowChosenDay(static_cast<DayNumber>(day));
}

// Insert, and Enter or a double click on free time: a new activity there, offered the free
// time's begin.
void InsertIntoSelection(wsys::WindowHandle mainWindow, Status& status) {
    const LocalRef freeTime = SelectedFreeTimeEntry();
    const LocalRef after = freeTime != 0 ? freeTime : SelectedEntry();
    InsertScheduledActivity(mainWindow, after, status, SelectedFreeTimeBegin());
}

// A double click opens what it selected: an event for refining, free time for a new activity.
void OpenRowAt(wsys::WindowHandle mainWindow, std::intptr_t point, Status& status) {
    switch (SelectRowAt(UnpackRowPoint(point))) {
        case Clicked::Event:
            RefineScheduledActivity(mainWindow, SelectedEntry(), status);
            break;
        case Clicked::FreeTime:
            InsertIntoSelection(mainWindow, status);
            break;
        case Clicked::Nothing:
        case Clicked::ListItem:
            break;
    }
}

// The commands that leave a free-time selection as it is: those that act on a selected event
// and find none, and those that change nothing that is shown.
bool KeepsFreeTime(Command command) {
    switch (command) {
        case Command::SelectRowAt:
        case Command::OpenRowAt:
        case Command::DeleteActivity:
        case Command::FixEventTime:
        case Command::HighlightActivity:
        case Command::MarkEventCompleted:
        case Command::MoveEventEarlier:
        case Command::MoveEventLater:
        case Command::PrintSelectedSchedule:
        case Command::PrintTodaysSchedule:
        case Command::PriorPage:
        case Command::NextPage:
        case Command::PriorPageOfWindow:
        case Command::NextPageOfWindow:
        case Command::RepaintSelectedSchedule:
            return true;
        default:
            return false;
    }
}

// Any other command selects the event the free time follows, or moves the selection on.
void LeaveFreeTime(Command command) {
    FreeTimeSelection& free = CurrentView().SelectedFreeTime;
    if (free.entry == 0 || KeepsFreeTime(command)) return;
    const bool shown = SelectedFreeTimeEntry() != 0;
    free = FreeTimeSelection{};
    if (shown && SelectedScheduleWindow() != 0)
        wsys::SendMessage(SelectedScheduleWindow(), wsys::MessageKind::Paint);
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
// occurrence again, which its row shows at the next paint and the next save keeps, and the
// calendar follows the displayed day.
void CommonTail() {
    const LocalRef selected = SelectedEntry();
    if (selected != 0 && (ActivityFlags(EntryActivity(selected)) & Exception) != 0 &&
        ExceptionMatchesTask(selected)) {
        RepaintActivityRows(EntryActivity(selected), CurrentView().DisplayedDay);
        RevertException(selected);
        NoteChange();
    }
    CalendarFollow(CurrentView().DisplayedDay);
}

Outcome Dispatch(const wsys::Message& message, Command command, Status& status) {
    switch (command) {
        case Command::PrintSelectedSchedule:
            if (CurrentView().DisplayedDay != 0)
                PrintDay(message.window, CurrentView().DisplayedDay);
            break;
        case Command::PrintTodaysSchedule:
            PrintDay(message.window, Today);
            break;
        case Command::NextSchedule:
            if (!SelectNeighbourWindow(1)) NextDay();
            break;
        case Command::PriorSchedule:
            if (!SelectNeighbourWindow(-1)) PriorDay();
            break;
        case Command::PriorEvent:
            // From free time the selection goes back to the event before it.
            if (SelectedFreeTimeEntry() != 0) break;
            MoveSelection(command);
            break;
        case Command::NextEvent:
            MoveSelection(command);
            break;
        case Command::MoveEventNextSchedule:
        case Command::MoveEventPriorSchedule:
        case Command::MoveEventPriorWeek:
        case Command::MoveEventNextWeek:
            return Juggle(command, status);
        case Command::MoveEventEarlier:
        case Command::MoveEventLater:
            if (SelectedFreeTimeEntry() != 0) {
                wsys::MessageBeep();
            } else if (MoveEntryInDay(command) == 1) {
                NoteChange();
            }
            break;
        case Command::PriorWeek:
            return StepWeek(-7, kLastDay) ? Outcome::Done : Outcome::EndedAtOnce;
        case Command::NextWeek:
            return StepWeek(7, kLastDay) ? Outcome::Done : Outcome::EndedAtOnce;
        case Command::NextDay:
            NextDay();
            break;
        case Command::PriorDay:
            PriorDay();
            break;
        case Command::DeleteActivity:
            if (DeleteSelectedEvent(message.window, SelectedEntry(), status) == 1) NoteChange();
            break;
        case Command::ShowToday:
            GoToToday();
            break;
        case Command::RefineActivity:
            if (SelectedFreeTimeEntry() != 0) {
                InsertIntoSelection(message.window, status);
            } else {
                RefineScheduledActivity(message.window, SelectedEntry(), status);
            }
            break;
        case Command::InsertActivity:
            InsertIntoSelection(message.window, status);
            break;
        case Command::SelectRowAt:
            SelectRowAt(UnpackRowPoint(message.lParam));
            break;
        case Command::OpenRowAt:
            OpenRowAt(message.window, message.lParam, status);
            break;
        case Command::ShowClickedDay:
            ShowClickedDay(message.lParam);
            break;
        case Command::PriorPage:
        case Command::NextPage:
            ScrollPage(SelectedScheduleWindow(), command);
            break;
        case Command::PriorPageOfWindow:
        case Command::NextPageOfWindow:
            ScrollPage(static_cast<wsys::WindowHandle>(message.lParam), command);
            break;
        case Command::FirstDayWithEntries:
            GoToFirstDayWithEntries();
            break;
        case Command::SpecificDate:
            GoToSpecificDate(message.window);
            break;
        case Command::FixEventTime:
            ToggleOwnFlag(FixedTime, status);
            break;
        case Command::HighlightActivity:
            ToggleHighlight(status);
            break;
        case Command::MarkEventCompleted:
            ToggleOwnFlag(Completed, status);
            break;
        case Command::RepaintSelectedSchedule:
            if (SelectedScheduleWindow() != 0)
                wsys::InvalidateWindow(SelectedScheduleWindow(), true);
            break;
        default:
            if (!IsViewCommand(command)) return Outcome::Unknown;
            ViewCommand(message.window, command);
            break;
    }
    return Outcome::Done;
}

// The list's selection goes to the previous item with the deleted activity's row (the views'
// hook for removed list links), and the list, one row shorter, is drawn anew.
void DeleteListItem(wsys::WindowHandle mainWindow) {
    const LocalRef selected = CurrentView().ListCursor.selectedLink;
    if (selected == 0 || DeleteListedActivity(mainWindow, LinkItem(selected)) == 0) return;
    NoteChange();
    wsys::InvalidateWindow(SelectedScheduleWindow(), true);
}

}  // namespace

LocalRef SelectedEntry() {
    if (SelectedFreeTimeEntry() != 0) return 0;
    const DayNumber day = CurrentView().DisplayedDay;
    const LocalRef term = day != 0 ? FindTerm(day) : 0;
    return term != 0 ? TermSelectedEntry(term) : 0;
}

int ListCommand(wsys::WindowHandle mainWindow, Command command, std::intptr_t lParam,
                Status& status) {
    switch (command) {
        case Command::PriorEvent:
        case Command::NextEvent:
            MoveListSelection(command);
            return 1;
        case Command::RefineActivity:
            RefineListedActivity(mainWindow, status);
            return 1;
        case Command::InsertActivity:
            InsertListedActivity(mainWindow, status);
            return 1;
        case Command::DeleteActivity:
            DeleteListItem(mainWindow);
            return 1;
        case Command::SelectRowAt:
            SelectRowAt(UnpackRowPoint(lParam));
            return 1;
        case Command::OpenRowAt:
            if (SelectRowAt(UnpackRowPoint(lParam)) == Clicked::ListItem)
                RefineListedActivity(mainWindow, status);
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
        ListCommand(message.window, command, message.lParam, status) == 1)
        return status != 0 ? 0 : 1;
    const Outcome outcome = Dispatch(message, command, status);
    LeaveFreeTime(command);
    switch (outcome) {
        case Outcome::Unknown:
            return wsys::DefWindowProc(message);
        case Outcome::EndedAtOnce:
            return 1;
        case Outcome::Done:
            break;
    }
    if (status != 0) return 0;
    CommonTail();
    return 1;
}

}  // namespace ov
