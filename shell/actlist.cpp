#include "shell/actlist.h"

#include "foundation/link.h"
#include "foundation/today.h"
#include "shell/paint.h"
#include "shell/rowtext.h"
#include "shell/winds.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "wsys/metrics.h"
#include "wsys/paint.h"
#include "wsys/window.h"

namespace ov {
namespace {

MinuteOfDay LastListTitleMinute = 0;

struct ListPaint {
    wsys::PaintSurface& surface;
    ScheduleSlot& slot;
    int unit = 0;
    int rowHeight = 0;
    int leading = 0;

    int RowY(int k) const { return leading + (k - ListState.top) * rowHeight; }
    wsys::Rect Row(int y, int right) const { return wsys::Rect{0, y, right, y + rowHeight}; }
    void Invert(int k) const { surface.InvertRect(Row(RowY(k), ListState.width)); }
};

// With nothing selected yet, the list selects the activity of the displayed day's selection.
void SelectFromDisplayedDay() {
    if (ListCursor.selectedLink != 0 || LinkNext(ActivityList()) == 0) return;
    const LocalRef term = DisplayedDay != 0 ? FindTerm(DisplayedDay) : 0;
    const LocalRef entry = term != 0 ? TermSelectedEntry(term) : 0;
    if (entry != 0) ListCursor.selectedLink = FindInActivityList(EntryActivity(entry));
}

void DrawListRow(const ListPaint& paint, LocalRef link, int y) {
    paint.surface.FillRect(paint.Row(y, wsys::GetSystemMetric(wsys::Metric::ScreenWidth)),
                           wsys::GetSysColor(wsys::SystemColor::WindowBackground));
    const bool completed = (ActivityFlags(LinkItem(link)) & Completed) != 0;
    paint.surface.SelectFont(completed ? StruckOutFont() : wsys::Font{});
    paint.surface.TextOut(paint.unit, y, ListRowText(link));
    paint.surface.SelectFont(wsys::Font{});
}

void PaintVisibleRow(const ListPaint& paint, LocalRef link, int k) {
    const int index = k - ListState.top + 1;
    const int y = paint.RowY(k);
    const auto activity = static_cast<std::int32_t>(LinkItem(link));
    const bool inUpdate = paint.surface.HasUpdateRegion() &&
                          paint.surface.UpdateRect().Contains(wsys::Point{paint.unit, y});
    const bool cached =
        index < kCacheSize && paint.slot.lineCache[static_cast<std::size_t>(index)] == activity;
    if (index < kCacheSize) paint.slot.lineCache[static_cast<std::size_t>(index)] = activity;
    if (inUpdate || !cached) DrawListRow(paint, link, y);
    if (link == ListCursor.selectedLink) {
        ListState.selectedLine = static_cast<std::int16_t>(k + 1);
        paint.Invert(k);
    }
}

int PaintRows(const ListPaint& paint) {
    int k = 0;
    for (LocalRef link = LinkNext(ActivityList()); link != 0; link = LinkNext(link), ++k) {
        if (k >= ListState.top && k < ListState.top + ListState.rows) {
            PaintVisibleRow(paint, link, k);
        } else if (link == ListCursor.selectedLink) {
            ListState.selectedLine = static_cast<std::int16_t>(k + 1);
        }
    }
    return k;
}

void RecordListNumbers(const ListPaint& paint, wsys::WindowHandle window) {
    const wsys::Rect client = wsys::GetClientRect(window);
    ListState.width = static_cast<std::int16_t>(client.Width());
    ListState.columns = static_cast<std::int16_t>(client.Width() / paint.unit);
    ListState.rows = static_cast<std::int16_t>((client.Height() - paint.leading) / paint.rowHeight);
}

}  // namespace

void PaintActivitiesList(wsys::WindowHandle window) {
    wsys::PaintSurface surface = wsys::BeginPaint(window);
    const bool full = surface.HasUpdateRegion();
    const wsys::TextMetrics metrics = surface.GetTextMetrics();
    ListPaint paint{surface, DaySet.slots[0], ColumnUnit(metrics),
                    metrics.height + metrics.externalLeading, metrics.externalLeading};
    surface.SetTextColor(wsys::GetSysColor(wsys::SystemColor::WindowText));
    surface.SetBkMode(wsys::BackgroundMode::Transparent);
    RecordListNumbers(paint, window);
    SelectFromDisplayedDay();
    const int selected = ListState.selectedLine;
    if (!full && selected > ListState.top && selected - 1 < ListState.top + ListState.rows)
        paint.Invert(selected - 1);
    ListState.selectedLine = 0;
    ListCursor.lineCount = static_cast<std::int16_t>(PaintRows(paint));
    if (full || CurrentMinute != LastListTitleMinute) {
        LastListTitleMinute = CurrentMinute;
        SetListTitle(Today, CurrentMinute);
    }
    wsys::EndPaint(surface);
}

void SetListTitle(DayNumber day, MinuteOfDay minute) {
    if (HeaderStrip != 0) wsys::SetWindowText(HeaderStrip, ListTitle(day, minute));
}

void SetSchedulesTitle(DayNumber day, MinuteOfDay minute) {
    if (HeaderStrip != 0) wsys::SetWindowText(HeaderStrip, SchedulesTitle(day, minute));
}

}  // namespace ov
