#include "shell/winds.h"

#include "dialogs/wkglance.h"
#include "engine/nextprio.h"
#include "foundation/dates.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "shell/actlist.h"
#include "shell/face.h"
#include "shell/mainwnd.h"
#include "shell/paint.h"
#include "store/records.h"
#include "store/term.h"
#include "wsys/menu.h"
#include "wsys/metrics.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov {
namespace {

// The commands that act on a day's events or step between days: greyed in the list views.
constexpr int kDayCommands[] = {55, 53, 54, 6, 5, 24, 18, 17, 13, 14};
constexpr int kJugglePosition = 3;

void ClearViewNumbers(ScheduleSlot& slot) {
    slot = ScheduleSlot{slot.day};
}

void ClearLineCache(ScheduleSlot& slot) {
    slot.lineCache.fill(0);
    slot.freeRowCache.fill(std::string());
}

void RebuildHeaderStrip(wsys::WindowHandle mainWindow, const wsys::Rect& client) {
    if (HeaderStrip != 0) wsys::DestroyWindow(HeaderStrip);
    wsys::CreateParams params;
    params.className = kScheduleClass;
    params.parent = mainWindow;
    params.childId = kHeaderStripId;
    params.rect = wsys::Rect{0, 0, ClientWidth, client.Height()};
    params.visible = true;
    params.caption = true;
    HeaderStrip = wsys::CreateWindow(params);
    SetSchedulesTitle(ReadToday(), ReadClockMinute());
}

void DestroyScheduleWindows() {
    for (wsys::WindowHandle& window : ScheduleWindows) {
        if (window != 0 && !wsys::DestroyWindow(window)) InternalError("paint", 160);
        window = 0;
    }
}

void CreateScheduleWindow(wsys::WindowHandle mainWindow, int index, const wsys::Rect& rect,
                          wsys::Border border) {
    wsys::CreateParams params;
    params.className = kScheduleClass;
    params.parent = mainWindow;
    params.childId = index;
    params.rect = rect;
    params.visible = true;
    params.border = border;
    ScheduleWindows[static_cast<std::size_t>(index)] = wsys::CreateWindow(params);
}

void LayOutSingle(wsys::WindowHandle mainWindow, const wsys::Rect& area) {
    CurrentSet = &DaySet;
    CreateScheduleWindow(mainWindow, 0, area, wsys::Border::None);
    ShownScheduleCount = 1;
    SelectedScheduleIndex = 0;
    DaySet.slots[0].day = DisplayedDay;
    ClearLineCache(DaySet.slots[0]);
}

void LayOutSideBySide(wsys::WindowHandle mainWindow, const wsys::Rect& area, int count) {
    const std::vector<Span> spans = SideBySideSpans(ClientWidth, count);
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[static_cast<std::size_t>(i)];
        CreateScheduleWindow(mainWindow, i,
                             wsys::Rect{span.x, area.top - 1, span.x + span.width, area.bottom + 1},
                             wsys::Border::Thin);
    }
    ShownScheduleCount = count;
}

// After a rebuild the selection stays on the window of the displayed day; when no window shows
// that day, the first window is selected and its day becomes the displayed day.
void SelectWindowOfDisplayedDay() {
    SelectedScheduleIndex = 0;
    for (int i = 0; i < ShownScheduleCount; ++i) {
        if (CurrentSet->slots[static_cast<std::size_t>(i)].day == DisplayedDay) {
            SelectedScheduleIndex = i;
            return;
        }
    }
    DisplayedDay = CurrentSet->slots[0].day;
}

void LayOutMultiple(wsys::WindowHandle mainWindow, const wsys::Rect& area) {
    CurrentSet = &DaySet;
    LayOutSideBySide(mainWindow, area, ScheduleCount);
    DayNumber previous = static_cast<DayNumber>(DisplayedDay - 1);
    for (int i = 0; i < ScheduleCount; ++i) {
        ScheduleSlot& slot = DaySet.slots[static_cast<std::size_t>(i)];
        if (slot.day == 0) slot.day = static_cast<DayNumber>(previous + 1);
        previous = slot.day;
        ClearViewNumbers(slot);
    }
    SelectWindowOfDisplayedDay();
}

void LayOutWeek(wsys::WindowHandle mainWindow, const wsys::Rect& area) {
    CurrentSet = &WeekSet;
    const int count = WeekWindowCount();
    LayOutSideBySide(mainWindow, area, count);
    DayNumber day = static_cast<DayNumber>(DisplayedDay - 1);
    for (int i = 0; i < count; ++i) {
        ScheduleSlot& slot = WeekSet.slots[static_cast<std::size_t>(i)];
        day = NextDayInWeekdaySet(WeekSet.weekdayMask, static_cast<DayNumber>(day + 1));
        slot.day = day;
        ClearLineCache(slot);
    }
    DisplayedDay = WeekSet.slots[0].day;
    SelectedScheduleIndex = 0;
}

// Lays out the windows of the view; returns whether the day commands are available in it.
bool LayOutView(wsys::WindowHandle mainWindow, const wsys::Rect& area) {
    switch (ViewMode) {
        case kSingleView:
            LayOutSingle(mainWindow, area);
            return true;
        case kMultipleView:
            LayOutMultiple(mainWindow, area);
            return true;
        case kListView:
            ListCursor.selectedLink = 0;
            LayOutSingle(mainWindow, area);
            SetListTitle(ReadToday(), ReadClockMinute());
            return false;
        case kEmptyView:
            ShownScheduleCount = 0;
            return false;
        case kWeekView:
            LayOutWeek(mainWindow, area);
            return true;
        default:
            InternalError("paint", 230);
    }
}

void OnSchedulePaint(const wsys::Message& message) {
    const wsys::WindowHandle window = message.window;
    if (Today == 0 || window == HeaderStrip) {
        wsys::DefWindowProc(message);
        return;
    }
    if (ViewMode == kListView) {
        PaintActivitiesList(window);
    } else {
        PaintDay(window);
    }
    wsys::ValidateWindow(window);
}

// The first opening proposes the working week, which stays even when the dialog is cancelled.
void ChooseWeekSet(wsys::WindowHandle mainWindow) {
    if (WeekSet.weekdayMask == 0) WeekSet.weekdayMask = kWorkWeekdays;
    const std::optional<WeekChoice> choice =
        OpenWeekGlanceDialog(mainWindow, WeekChoice{WeekSet.count, WeekSet.weekdayMask});
    if (!choice) return;
    WeekSet.count = static_cast<std::uint8_t>(choice->count);
    WeekSet.weekdayMask = choice->weekdayMask;
}

void SwitchView(wsys::WindowHandle mainWindow, int view) {
    const wsys::MenuHandle menu = wsys::GetMenu(mainWindow);
    if (ViewMode != 0) wsys::CheckMenuItem(menu, ViewMode, false);
    ViewMode = view;
    wsys::CheckMenuItem(menu, view, true);
    wsys::InvalidateWindow(mainWindow, true);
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
        default:
            return wsys::DefWindowProc(message);
    }
}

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

void BuildViews(wsys::WindowHandle mainWindow) {
    const wsys::Rect client = wsys::GetClientRect(mainWindow);
    ClientWidth = client.Width();
    RebuildHeaderStrip(mainWindow, client);
    const wsys::Rect area{0, wsys::GetSystemMetric(wsys::Metric::CaptionHeight), ClientWidth,
                          client.bottom};
    DestroyScheduleWindows();
    SetViewCommandAvailability(mainWindow, LayOutView(mainWindow, area));
    wsys::ValidateWindow(mainWindow);
}

wsys::WindowHandle SelectedScheduleWindow() {
    return ScheduleWindows[static_cast<std::size_t>(SelectedScheduleIndex)];
}

bool IsShownScheduleWindow(wsys::WindowHandle window) {
    for (int i = 0; i < ShownScheduleCount; ++i) {
        if (window != 0 && ScheduleWindows[static_cast<std::size_t>(i)] == window) return true;
    }
    return false;
}

ScheduleSlot& SlotOfWindow(wsys::WindowHandle window, int* index) {
    if (window == 0 || !wsys::IsWindow(window)) InternalError("winds", 310);
    for (int i = 0; i < ShownScheduleCount; ++i) {
        if (ScheduleWindows[static_cast<std::size_t>(i)] != window) continue;
        if (index != nullptr) *index = i;
        return CurrentSet->slots[static_cast<std::size_t>(i)];
    }
    InternalError("winds", 317);
}

DayNumber DayOfWindow(wsys::WindowHandle window) {
    const int id = wsys::GetChildId(window);
    if (id < 0 || id >= 7) return 0;
    return CurrentSet->slots[static_cast<std::size_t>(id)].day;
}

void ShowDay(wsys::WindowHandle window, DayNumber day) {
    ScheduleSlot& slot = SlotOfWindow(window);
    if (slot.day == day) return;
    if (ViewMode == kWeekView) {
        StepWeekSet(DisplayedDay);
        return;
    }
    slot = ScheduleSlot{day};
    wsys::InvalidateWindow(window, true);
}

int WeekWindowCount() {
    return WeekSet.count == 0 ? 2 : WeekSet.count;
}

DayNumber StepWeekSet(int step) {
    const int mask = WeekSet.weekdayMask;
    const int first = WeekSet.slots[0].day;
    int start = step;
    if (step == 0) {
        start = Today;
    } else if (step == 1) {
        start = NextDayInWeekdaySet(mask, static_cast<DayNumber>(first + 1));
    } else if (step == -1) {
        start = PreviousDayInWeekdaySet(mask, static_cast<DayNumber>(first - 1));
    } else if (step < 8) {
        start = first + step;
    }
    DayNumber day = static_cast<DayNumber>(start);
    for (int i = 0; i < WeekWindowCount(); ++i) {
        day = NextDayInWeekdaySet(mask, day);
        WeekSet.slots[static_cast<std::size_t>(i)] = ScheduleSlot{day};
        if (ScheduleWindows[static_cast<std::size_t>(i)] != 0)
            wsys::InvalidateWindow(ScheduleWindows[static_cast<std::size_t>(i)], true);
        day = static_cast<DayNumber>(day + 1);
    }
    return WeekSet.slots[static_cast<std::size_t>(SelectedScheduleIndex)].day;
}

LocalRef SelectedEntry() {
    const LocalRef term = DisplayedDay != 0 ? FindTerm(DisplayedDay) : 0;
    return term != 0 ? TermSelectedEntry(term) : 0;
}

void ViewCommand(wsys::WindowHandle mainWindow, int command) {
    if (command >= 43 && command <= 48) {
        const wsys::MenuHandle menu = wsys::GetMenu(mainWindow);
        if (ScheduleCount != 0) wsys::CheckMenuItem(menu, ScheduleCount + 41, false);
        ScheduleCount = command - 41;
        wsys::CheckMenuItem(menu, command, true);
        command = kMultipleView;
    }
    if (command == kWeekView) ChooseWeekSet(mainWindow);
    SwitchView(mainWindow, command);
}

void SetViewCommandAvailability(wsys::WindowHandle mainWindow, bool available) {
    const wsys::MenuHandle menu = wsys::GetMenu(mainWindow);
    for (int command : kDayCommands)
        wsys::EnableMenuItem(menu, command, wsys::MenuBy::Command, available);
    wsys::EnableMenuItem(menu, kJugglePosition, wsys::MenuBy::Position, available);
    wsys::DrawMenuBar(mainWindow);
}

}  // namespace ov
