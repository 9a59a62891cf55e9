/*
 * Lays out the main window's child windows for the chosen view and handles their messages. A view
 * command records the choice, moves the menu's check marks and invalidates the main window;
 * BuildViews then replaces the old windows and sets the days of their slots. The week steps need
 * no rebuild: they refill the week's slots and invalidate the windows already there. Clicks go
 * back to the main window as posted commands. Slot index, child id and place in ScheduleWindows
 * are one and the same number, and the code relies on that throughout.
 */
#include "shell/winds.h"

#include <optional>

#include "dialogs/wkglance.h"
#include "engine/nextprio.h"
#include "foundation/dates.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "shell/actlist.h"
#include "shell/calendar.h"
#include "shell/face.h"
#include "shell/paint.h"
#include "shell/pointer.h"
#include "shell/viewstate.h"
#include "wsys/menu.h"
#include "wsys/metrics.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov {
namespace {

// Enabled or greyed together, by what LayOutView returns for the view: greyed in the list and the
// empty view, where no schedule window shows a day.
constexpr Command kDayCommands[] = {
    Command::MarkEventCompleted, Command::FixEventTime, Command::HighlightActivity,
    Command::PriorSchedule,      Command::NextSchedule, Command::ShowToday,
    Command::PriorDay,           Command::NextDay,      Command::PriorWeek,
    Command::NextWeek,
};
// The juggle entry is reached by its position in the menu, not by a command number, so moving
// menus about means changing this too.
constexpr int kJugglePosition = 3;

// Keeps the day alone: scroll position, selected line, sizes and line cache all start again.
void ClearViewNumbers(ScheduleSlot& slot) {
    slot = ScheduleSlot{slot.day};
}

// The strip covers the whole client area, and the schedule windows start a caption's height
// further down. ClientWidth must be set before this runs.
void RebuildHeaderStrip(wsys::WindowHandle mainWindow, const wsys::Rect& client) {
    ViewState& view = CurrentView();
    if (view.HeaderStrip != 0) wsys::DestroyWindow(view.HeaderStrip);
    wsys::CreateParams params;
    params.className = kScheduleClass;
    params.parent = mainWindow;
    params.childId = kHeaderStripId;
    params.rect = wsys::Rect{0, 0, view.ClientWidth, client.Height()};
    params.visible = true;
    params.caption = true;
    view.HeaderStrip = wsys::CreateWindow(params);
    SetSchedulesTitle(ReadToday(), ReadClockMinute());
}

void DestroyScheduleWindows() {
    // Goes through all seven places, not just the shown ones, and zeroes each, so that a narrower
    // layout leaves no stale handle behind for StepWeekSetFrom to invalidate.
    for (wsys::WindowHandle& window : CurrentView().ScheduleWindows) {
        if (window != 0 && !wsys::DestroyWindow(window)) InternalError(modules::kPaint, 160);
        window = 0;
    }
}

void CreateScheduleWindow(wsys::WindowHandle mainWindow, int index, const wsys::Rect& rect,
                          wsys::Border border) {
    wsys::CreateParams params;
    params.className = kScheduleClass;
    params.parent = mainWindow;
    // DayOfWindow reads this id back as the slot index.
    params.childId = index;
    params.rect = rect;
    params.visible = true;
    params.border = border;
    CurrentView().ScheduleWindows[static_cast<std::size_t>(index)] = wsys::CreateWindow(params);
}

void LayOutSingle(wsys::WindowHandle mainWindow, const wsys::Rect& area) {
    ViewState& view = CurrentView();
    view.showsWeekSet = false;
    CreateScheduleWindow(mainWindow, 0, area, wsys::Border::None);
    view.ShownScheduleCount = 1;
    view.SelectedScheduleIndex = 0;
    view.DaySet.slots[0].day = view.DisplayedDay;
    // The new window is blank, so a cache of the old one's rows would keep an incremental paint
    // from drawing them. The slot's other numbers, such as its top line, stay as they were.
    view.DaySet.slots[0].lineCache.Clear();
}

void LayOutSideBySide(wsys::WindowHandle mainWindow, const wsys::Rect& area, int count) {
    const std::vector<Span> spans = SideBySideSpans(CurrentView().ClientWidth, count);
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[static_cast<std::size_t>(i)];
        CreateScheduleWindow(mainWindow, i,
                             wsys::Rect{span.x, area.top - 1, span.x + span.width, area.bottom + 1},
                             wsys::Border::Thin);
    }
    CurrentView().ShownScheduleCount = count;
}

// After a rebuild the selection stays on the window of the displayed day; when no window shows
// that day, the first window is selected and its day becomes the displayed day.
void SelectWindowOfDisplayedDay() {
    ViewState& view = CurrentView();
    view.SelectedScheduleIndex = 0;
    for (int i = 0; i < view.ShownScheduleCount; ++i) {
        if (view.CurrentSet().slots[static_cast<std::size_t>(i)].day == view.DisplayedDay) {
            view.SelectedScheduleIndex = i;
            return;
        }
    }
    view.DisplayedDay = view.CurrentSet().slots[0].day;
}

void LayOutMultiple(wsys::WindowHandle mainWindow, const wsys::Rect& area) {
    ViewState& view = CurrentView();
    view.showsWeekSet = false;
    LayOutSideBySide(mainWindow, area, view.ScheduleCount);
    // A slot without a day takes the day after the slot before it, and the first takes the
    // displayed day. With day 100 displayed, slots of 0, 0, 50, 0 become 100, 101, 50, 51.
    DayNumber previous = static_cast<DayNumber>(view.DisplayedDay - 1);
    for (int i = 0; i < view.ScheduleCount; ++i) {
        ScheduleSlot& slot = view.DaySet.slots[static_cast<std::size_t>(i)];
        if (slot.day == 0) slot.day = static_cast<DayNumber>(previous + 1);
        previous = slot.day;
        ClearViewNumbers(slot);
    }
    SelectWindowOfDisplayedDay();
}

void LayOutWeek(wsys::WindowHandle mainWindow, const wsys::Rect& area) {
    ViewState& view = CurrentView();
    ScheduleSet& week = view.WeekSet;
    view.showsWeekSet = true;
    const int count = WeekWindowCount();
    LayOutSideBySide(mainWindow, area, count);
    // One less here cancels the one added in the loop, so the first search starts at the displayed
    // day itself. Each later one starts a day past the slot before, so no day is shown twice.
    DayNumber day = static_cast<DayNumber>(view.DisplayedDay - 1);
    for (int i = 0; i < count; ++i) {
        ScheduleSlot& slot = week.slots[static_cast<std::size_t>(i)];
        day = NextDayInWeekdaySet(week.weekdayMask, static_cast<DayNumber>(day + 1));
        slot.day = day;
        slot.lineCache.Clear();
    }
    // The displayed day may not be a weekday of the set, so the first window's day takes its place
    // and is selected.
    view.DisplayedDay = week.slots[0].day;
    view.SelectedScheduleIndex = 0;
}

// Lays out the windows of the view; returns whether the day commands are available in it.
DayCommands LayOutView(wsys::WindowHandle mainWindow, const wsys::Rect& area) {
    ViewState& view = CurrentView();
    switch (view.ViewMode) {
        case ViewKind::Single:
            LayOutSingle(mainWindow, area);
            return DayCommands::Available;
        case ViewKind::Multiple:
            LayOutMultiple(mainWindow, area);
            return DayCommands::Available;
        case ViewKind::List:
            // The list's selection is dropped at each layout; a caller that wants to keep it must
            // set it again after BuildViews, as undo does.
            view.ListCursor.selectedLink = 0;
            LayOutSingle(mainWindow, area);
            SetListTitle(ReadToday(), ReadClockMinute());
            return DayCommands::Greyed;
        case ViewKind::Empty:
            // With a count of 0 the lookups by window and by day find nothing, though the slots
            // keep their days.
            view.ShownScheduleCount = 0;
            return DayCommands::Greyed;
        case ViewKind::Week:
            LayOutWeek(mainWindow, area);
            return DayCommands::Available;
        default:
            // Reached when a rebuild comes before a view has been chosen, or when the mode was
            // made from a command that is not a view.
            InternalError(modules::kPaint, 230);
    }
}

void OnSchedulePaint(const wsys::Message& message) {
    const wsys::WindowHandle window = message.window;
    // The header strip has the same window class and so arrives here too, but it shows no day.
    // Before today's date is set, no schedule is painted either.
    if (Today == 0 || window == CurrentView().HeaderStrip) {
        wsys::DefWindowProc(message);
        return;
    }
    if (CurrentView().ViewMode == ViewKind::List) {
        PaintActivitiesList(window);
    } else {
        PaintDay(window);
    }
    wsys::ValidateWindow(window);
}

// The first opening proposes the working week, which stays even when the dialog is cancelled.
void ChooseWeekSet(wsys::WindowHandle mainWindow) {
    ScheduleSet& week = CurrentView().WeekSet;
    if (week.weekdayMask == 0) week.weekdayMask = kWorkWeekdays;
    const std::optional<WeekChoice> choice =
        OpenWeekGlanceDialog(mainWindow, WeekChoice{week.count, week.weekdayMask});
    // Cancelled, the count stays as it was; if it is still 0, WeekWindowCount makes it two
    // windows.
    if (!choice) return;
    week.count = static_cast<std::uint8_t>(choice->count);
    week.weekdayMask = choice->weekdayMask;
}

void SwitchView(wsys::WindowHandle mainWindow, ViewKind next) {
    ViewState& view = CurrentView();
    const wsys::MenuHandle menu = wsys::GetMenu(mainWindow);
    // NotChosen has no menu item to uncheck.
    if (view.ViewMode != ViewKind::NotChosen)
        wsys::CheckMenuItem(menu, MenuItemOf(view.ViewMode), false);
    view.ViewMode = next;
    wsys::CheckMenuItem(menu, MenuItemOf(next), true);
    // Done even when the view is the same as before, since a new schedule count or week set also
    // needs a rebuild.
    wsys::InvalidateWindow(mainWindow, true);
}

void ChooseScheduleCount(wsys::WindowHandle mainWindow, Command command) {
    ViewState& view = CurrentView();
    const wsys::MenuHandle menu = wsys::GetMenu(mainWindow);
    if (view.ScheduleCount != 0)
        wsys::CheckMenuItem(menu, CommandNumber(ScheduleCountCommand(view.ScheduleCount)), false);
    // Only the number and its check mark change here; ViewCommand goes on to SwitchView, which
    // brings the new windows.
    view.ScheduleCount = ScheduleCountOf(command);
    wsys::CheckMenuItem(menu, CommandNumber(command), true);
}

// A click is a command to the main window, which acts on it as on its other commands.
void PostClick(const wsys::Message& message, Command command) {
    // Clicks on the header strip end here; SlotOfWindow would treat its handle as a fault.
    if (!IsShownScheduleWindow(message.window)) return;
    int index = 0;
    SlotOfWindow(message.window, &index);
    const wsys::Point at = wsys::UnpackPoint(message.lParam);
    // The command carries the slot index and the height of the click; the horizontal place is
    // dropped.
    wsys::PostMessage(wsys::GetParent(message.window), wsys::MessageKind::Command,
                      CommandNumber(command), PackRowPoint(RowPoint{index, at.y}));
}

}  // namespace

std::intptr_t ScheduleWindowProc(const wsys::Message& message) {
    switch (message.kind) {
        case wsys::MessageKind::Create:
            return 0;
        case wsys::MessageKind::Paint:
            OnSchedulePaint(message);
            return 0;
        case wsys::MessageKind::VScroll:
            ScrollSchedule(message.window, static_cast<int>(message.wParam),
                           static_cast<int>(message.lParam));
            return 0;
        case wsys::MessageKind::LButtonDown:
            PostClick(message, Command::SelectRowAt);
            return 0;
        case wsys::MessageKind::LButtonDoubleClick:
            PostClick(message, Command::OpenRowAt);
            return 0;
        case wsys::MessageKind::MouseWheel:
            if (IsShownScheduleWindow(message.window))
                WheelSchedule(message.window, static_cast<int>(message.wParam));
            return 0;
        default:
            return wsys::DefWindowProc(message);
    }
}

// Neighbours overlap by one pixel, so that their borders fall on one line, and the first starts at
// -1 to hide its left border. For a width of 639 and 4 windows the total is 640 and each share
// 160: the spans start at -1, 159, 319 and 479, each 161 wide. The count divides, so it must not
// be 0.
std::vector<Span> SideBySideSpans(int clientWidth, int count) {
    const int total = clientWidth + 1;
    const int remainder = total % count;
    std::vector<Span> spans;
    int x = -1;
    for (int i = 1; i <= count; ++i) {
        const int share = ((remainder * i) % count + total + remainder) / count;
        spans.push_back(Span{x, share + 1});
        x += share;
    }
    return spans;
}

// The order matters: the width is stored first because the strip and the spans use it, and the old
// schedule windows go before their places in the array are filled again. The calendar follows
// last, once the layout has settled the displayed day.
void BuildViews(wsys::WindowHandle mainWindow) {
    const wsys::Rect client = wsys::GetClientRect(mainWindow);
    CurrentView().ClientWidth = client.Width();
    RebuildHeaderStrip(mainWindow, client);
    const wsys::Rect area{0, wsys::GetSystemMetric(wsys::Metric::CaptionHeight),
                          CurrentView().ClientWidth, client.bottom};
    DestroyScheduleWindows();
    SetViewCommandAvailability(mainWindow, LayOutView(mainWindow, area));
    // The week and multiple views may give the displayed day anew.
    CalendarFollow(CurrentView().DisplayedDay);
    wsys::ValidateWindow(mainWindow);
}

void ShowDay(wsys::WindowHandle window, DayNumber day) {
    ScheduleSlot& slot = SlotOfWindow(window);
    if (slot.day == day) return;
    if (CurrentView().ViewMode == ViewKind::Week) {
        // In the week view `day` serves only for the check above: the whole set is laid out from
        // the displayed day, as one window cannot change its day alone.
        StepWeekSetFrom(CurrentView().DisplayedDay);
        return;
    }
    slot = ScheduleSlot{day};
    wsys::InvalidateWindow(window, true);
}

// Fills the week's slots from `start` on and returns the day now in the selected window. It leaves
// DisplayedDay alone, so storing the result is up to the caller.
DayNumber StepWeekSetFrom(DayNumber start) {
    ViewState& view = CurrentView();
    ScheduleSet& week = view.WeekSet;
    DayNumber day = start;
    for (int i = 0; i < WeekWindowCount(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        day = NextDayInWeekdaySet(week.weekdayMask, day);
        week.slots[index] = ScheduleSlot{day};
        // A place may hold no window, when the set is stepped before its windows are created.
        if (view.ScheduleWindows[index] != 0)
            wsys::InvalidateWindow(view.ScheduleWindows[index], true);
        day = static_cast<DayNumber>(day + 1);
    }
    return week.slots[static_cast<std::size_t>(view.SelectedScheduleIndex)].day;
}

DayNumber StepWeekSetToToday() {
    return StepWeekSetFrom(Today);
}

DayNumber StepWeekSetToNextDay() {
    const ScheduleSet& week = CurrentView().WeekSet;
    // Starts a day past the first window's day, skipping days outside the set: in a Monday to
    // Friday set that begins on a Friday, the search starts on Saturday and Monday comes first.
    return StepWeekSetFrom(
        NextDayInWeekdaySet(week.weekdayMask, static_cast<DayNumber>(week.slots[0].day + 1)));
}

DayNumber StepWeekSetToPriorDay() {
    const ScheduleSet& week = CurrentView().WeekSet;
    // The same backwards: from a first window on Monday the search starts on Sunday and finds
    // Friday.
    return StepWeekSetFrom(
        PreviousDayInWeekdaySet(week.weekdayMask, static_cast<DayNumber>(week.slots[0].day - 1)));
}

DayNumber StepWeekSetByDays(int days) {
    // Steps of 7 or -7 land on the same weekday; another number may land outside the set, and
    // StepWeekSetFrom then moves on to a day within it.
    return StepWeekSetFrom(static_cast<DayNumber>(CurrentView().WeekSet.slots[0].day + days));
}

bool IsViewCommand(Command command) {
    switch (command) {
        case Command::SingleSchedule:
        case Command::MultipleSchedules:
        case Command::ActivitiesList:
        case Command::NoSchedules:
        case Command::WeekAtAGlance:
            return true;
        default:
            return IsScheduleCountCommand(command);
    }
}

void ViewCommand(wsys::WindowHandle mainWindow, Command command) {
    if (IsScheduleCountCommand(command)) {
        ChooseScheduleCount(mainWindow, command);
        // ViewChosenBy only casts the number, and a count command's number is no view: left as it
        // is, it would end in LayOutView's internal error.
        command = Command::MultipleSchedules;
    }
    // Asked before the switch, so that the layout finds the set filled in. Cancelling the dialog
    // still switches to the week view.
    if (command == Command::WeekAtAGlance) ChooseWeekSet(mainWindow);
    SwitchView(mainWindow, ViewChosenBy(command));
}

void SetViewCommandAvailability(wsys::WindowHandle mainWindow, DayCommands availability) {
    const bool available = availability == DayCommands::Available;
    const wsys::MenuHandle menu = wsys::GetMenu(mainWindow);
    for (Command command : kDayCommands)
        wsys::EnableMenuItem(menu, CommandNumber(command), wsys::MenuBy::Command, available);
    wsys::EnableMenuItem(menu, kJugglePosition, wsys::MenuBy::Position, available);
    // A change to an entry of the menu bar itself is not seen until the bar is drawn again.
    wsys::DrawMenuBar(mainWindow);
}

}  // namespace ov
