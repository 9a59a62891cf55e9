#include "shell/pointer.h"

#include "engine/rowtext.h"
#include "foundation/link.h"
#include "shell/actlist.h"
#include "shell/face.h"
#include "shell/paint.h"
#include "shell/viewstate.h"
#include "store/records.h"
#include "store/term.h"
#include "wsys/queue.h"

namespace ov {
namespace {

constexpr int kWheelLines = 3;
constexpr int kMinutesInDay = 1440;  // 23:59, the last minute of a day

// What a display line of a day shows: an entry's row, or the free-time row after an entry.
struct RowHit {
    LocalRef entry = 0;
    bool freeTime = false;
    int freeBegin = 0;
};

// The entries are walked from the first as the paint walks them: whether an entry has a
// free-time row depends on every entry before it.
RowHit RowAtLine(LocalRef term, int line) {
    DayRowFormatter formatter;
    int at = 2;
    for (LocalRef entry = LinkNext(TermEntries(term)); entry != 0 && at <= line;
         entry = LinkNext(entry)) {
        const EntryRows rows = formatter.Format(entry);
        if (at == line) return RowHit{entry};
        if (rows.hasFreeRow && at + 1 == line) return RowHit{entry, true, rows.freeBegin};
        at += rows.hasFreeRow ? 2 : 1;
    }
    return RowHit{};
}

Clicked SelectListRow(wsys::WindowHandle window, int y) {
    const LocalRef link = ListLinkAt(y);
    if (link == 0) return Clicked::Nothing;
    CurrentView().ListCursor.selectedLink = link;
    wsys::SendMessage(window, wsys::MessageKind::Paint);
    return Clicked::ListItem;
}

}  // namespace

std::intptr_t PackRowPoint(RowPoint point) {
    return static_cast<std::intptr_t>(point.windowIndex) << 16 | (point.y & 0xFFFF);
}

RowPoint UnpackRowPoint(std::intptr_t packed) {
    return RowPoint{static_cast<int>(packed >> 16), static_cast<int>(packed & 0xFFFF)};
}

Clicked SelectRowAt(RowPoint point) {
    ViewState& view = CurrentView();
    if (point.windowIndex < 0 || point.windowIndex >= view.ShownScheduleCount)
        return Clicked::Nothing;
    const wsys::WindowHandle window =
        view.ScheduleWindows[static_cast<std::size_t>(point.windowIndex)];
    if (window == 0) return Clicked::Nothing;
    if (view.ViewMode == ViewKind::List) return SelectListRow(window, point.y);
    SelectScheduleWindow(point.windowIndex);
    view.SelectedFreeTime = FreeTimeSelection{};
    const LocalRef term = view.DisplayedDay != 0 ? FindTerm(view.DisplayedDay) : 0;
    const RowHit hit = term != 0 ? RowAtLine(term, ScheduleLineAt(window, point.y)) : RowHit{};
    if (hit.entry != 0) {
        SetTermSelectedEntry(term, hit.entry);
        if (hit.freeTime) view.SelectedFreeTime = FreeTimeSelection{view.DisplayedDay, hit.entry};
    }
    wsys::SendMessage(window, wsys::MessageKind::Paint);
    if (hit.entry == 0) return Clicked::Nothing;
    return hit.freeTime ? Clicked::FreeTime : Clicked::Event;
}

MinuteOfDay SelectedFreeTimeBegin() {
    const LocalRef entry = SelectedFreeTimeEntry();
    if (entry == 0) return 0;
    const LocalRef term = FindTerm(CurrentView().DisplayedDay);
    DayRowFormatter formatter;
    for (LocalRef at = LinkNext(TermEntries(term)); at != 0; at = LinkNext(at)) {
        const EntryRows rows = formatter.Format(at);
        // Free time that begins after midnight offers no begin on this day.
        if (at == entry)
            return static_cast<MinuteOfDay>(rows.freeBegin <= kMinutesInDay ? rows.freeBegin : 0);
    }
    return 0;
}

void WheelSchedule(wsys::WindowHandle window, int steps) {
    const int code = steps > 0 ? kLineUp : kLineDown;
    for (int i = 0; i < kWheelLines * (steps > 0 ? steps : -steps); ++i)
        ScrollSchedule(window, code, 0);
}

}  // namespace ov
