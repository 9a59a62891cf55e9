/*
 * Keeps the one view state of the run and answers questions about it: which window is selected,
 * which day a window shows, whether a day is on screen. Lookups by window search only the first
 * ShownScheduleCount handles and use the same index in the current slot set. That set is the
 * week's or the day's, as showsWeekSet says, so handles, count and flag have to change together.
 */
#include "shell/viewstate.h"

#include "foundation/modules.h"
#include "foundation/report.h"
#include "store/records.h"
#include "store/term.h"
#include "wsys/window.h"

namespace ov {

void LineCache::MarkChanged(Handle activity) {
    for (int row = 0; row < kRows; ++row) {
        if (!Holds(row, activity)) continue;
        Set(row, kChanged);
        // A changed activity can move the free time on either side of it, so those rows go too.
        // Rows -1 and 60 need no check here, as Holds answers false outside the cache.
        for (int neighbour : {row - 1, row + 1}) {
            if (Holds(neighbour, kFreeTime)) Set(neighbour, kChanged);
        }
        return;
    }
}

ViewState& CurrentView() {
    static ViewState state;
    return state;
}

void ResetView() {
    CurrentView() = ViewState{};
}

wsys::WindowHandle SelectedScheduleWindow() {
    const ViewState& view = CurrentView();
    return view.ScheduleWindows[static_cast<std::size_t>(view.SelectedScheduleIndex)];
}

bool IsShownScheduleWindow(wsys::WindowHandle window) {
    const ViewState& view = CurrentView();
    for (int i = 0; i < view.ShownScheduleCount; ++i) {
        if (window != 0 && view.ScheduleWindows[static_cast<std::size_t>(i)] == window) return true;
    }
    return false;
}

ScheduleSlot& SlotOfWindow(wsys::WindowHandle window, int* index) {
    ViewState& view = CurrentView();
    if (window == 0 || !wsys::IsWindow(window)) InternalError(modules::kWinds, 310);
    for (int i = 0; i < view.ShownScheduleCount; ++i) {
        if (view.ScheduleWindows[static_cast<std::size_t>(i)] != window) continue;
        if (index != nullptr) *index = i;
        return view.CurrentSet().slots[static_cast<std::size_t>(i)];
    }
    InternalError(modules::kWinds, 317);
}

DayNumber DayOfWindow(wsys::WindowHandle window) {
    const int id = wsys::GetChildId(window);
    if (id < 0 || id >= 7) return 0;
    return CurrentView().CurrentSet().slots[static_cast<std::size_t>(id)].day;
}

bool IsDayShown(DayNumber day) {
    ViewState& view = CurrentView();
    for (int i = 0; i < view.ShownScheduleCount; ++i) {
        if (view.CurrentSet().slots[static_cast<std::size_t>(i)].day == day) return true;
    }
    return false;
}

LocalRef SelectedFreeTimeEntry() {
    const ViewState& view = CurrentView();
    const FreeTimeSelection& free = view.SelectedFreeTime;
    // A stored selection is not cleared when the displayed day or its selected entry moves on; it
    // just stops counting, here and in the check below.
    if (free.entry == 0 || free.day != view.DisplayedDay) return 0;
    const LocalRef term = FindTerm(free.day);
    return term != 0 && TermSelectedEntry(term) == free.entry ? free.entry : 0;
}

int WeekWindowCount() {
    const ScheduleSet& week = CurrentView().WeekSet;
    return week.count == 0 ? 2 : week.count;
}

}  // namespace ov
