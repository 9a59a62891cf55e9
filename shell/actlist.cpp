/*
 * Paints the activities list and maps a click back to its row. A paint first records how many rows
 * fit, makes sure something is selected if it can, then walks the linked list once, drawing
 * visible rows that need it and inverting the selected one. Scroll position, selected line and
 * line count live in the current view, so the hit test relies on the same top row as the paint.
 * The header strip's titles are set here too.
 */
#include "shell/actlist.h"

#include "engine/rowtext.h"
#include "foundation/link.h"
#include "foundation/today.h"
#include "shell/paint.h"
#include "shell/viewstate.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "wsys/metrics.h"
#include "wsys/paint.h"
#include "wsys/window.h"

namespace ov {
namespace {

// Rows are numbered k from 0 over the whole list, and numbers.top is the k of the first visible
// one. With leading 2, rowHeight 16 and top 5, row 7 starts at y = 2 + 2 * 16 = 34.
struct ListPaint {
    wsys::PaintSurface& surface;
    LineCache& lineCache;
    ListNumbers& numbers;
    int unit = 0;
    int rowHeight = 0;
    int leading = 0;

    int RowY(int k) const { return leading + (k - numbers.top) * rowHeight; }
    wsys::Rect Row(int y, int right) const { return wsys::Rect{0, y, right, y + rowHeight}; }
    void Invert(int k) const { surface.InvertRect(Row(RowY(k), numbers.width)); }
};

// With nothing selected yet, the list selects the activity of the displayed day's selection.
void SelectFromDisplayedDay(ListSelection& cursor) {
    // A day without a term, or a term without a selected entry, leaves the selection at 0, so the
    // next paint tries again.
    if (cursor.selectedLink != 0 || LinkNext(ActivityList()) == 0) return;
    const DayNumber day = CurrentView().DisplayedDay;
    const LocalRef term = day != 0 ? FindTerm(day) : 0;
    const LocalRef entry = term != 0 ? TermSelectedEntry(term) : 0;
    if (entry != 0) cursor.selectedLink = FindInActivityList(EntryActivity(entry));
}

// The row's columns stand where the characters of its text would in a fixed-pitch font: the
// weekday at column 0, the date ending at column 12, the title from column 14; so a
// proportional font keeps them in line from row to row.
void DrawListRow(const ListPaint& paint, LocalRef link, int y) {
    // Text is drawn with a transparent background, so this fill is what removes the row's former
    // text.
    paint.surface.FillRect(paint.Row(y, wsys::GetSystemMetric(wsys::Metric::ScreenWidth)),
                           wsys::GetSysColor(wsys::SystemColor::WindowBackground));
    const bool completed = (ActivityFlags(LinkItem(link)) & Completed) != 0;
    paint.surface.SelectFont(completed ? StruckOutFont() : wsys::Font{});
    const ListRowColumns row = ListRowParts(link);
    const int c = paint.unit;
    if (!row.weekday.empty()) paint.surface.TextOut(c, y, row.weekday);
    // Columns are counted after a margin of one unit. With c = 8 the date ends at x = 8 + 96 = 104
    // and the title starts at 8 + 112 = 120.
    paint.surface.TextOut(c + 12 * c - paint.surface.GetTextExtent(row.date).width, y, row.date);
    paint.surface.TextOut(c + 14 * c, y, row.rest);
    paint.surface.SelectFont(wsys::Font{});
}

void PaintVisibleRow(const ListPaint& paint, LocalRef link, LocalRef selected, int k) {
    const int index = k - paint.numbers.top + 1;
    const int y = paint.RowY(k);
    const Handle activity = LinkItem(link);
    const bool inUpdate = paint.surface.HasUpdateRegion() &&
                          paint.surface.UpdateRect().Contains(wsys::Point{paint.unit, y});
    // The cache is asked before Set overwrites the slot, otherwise it would always report a match.
    // Slots go by screen position, counted from 1, so an activity that moved to another position
    // is drawn again.
    const bool cached = paint.lineCache.Holds(index, activity);
    paint.lineCache.Set(index, activity);
    if (inUpdate || !cached) DrawListRow(paint, link, y);
    if (link == selected) {
        paint.numbers.selectedLine = static_cast<std::int16_t>(k + 1);
        paint.Invert(k);
    }
}

// The walk goes on past the visible rows, because the result is the length of the whole list and
// selectedLine must be known even when the selected row is scrolled out of view.
int PaintRows(const ListPaint& paint, LocalRef selected) {
    ListNumbers& numbers = paint.numbers;
    int k = 0;
    for (LocalRef link = LinkNext(ActivityList()); link != 0; link = LinkNext(link), ++k) {
        if (k >= numbers.top && k < numbers.top + numbers.rows) {
            PaintVisibleRow(paint, link, selected, k);
        } else if (link == selected) {
            numbers.selectedLine = static_cast<std::int16_t>(k + 1);
        }
    }
    return k;
}

// Runs before any row is drawn or inverted, as those steps use width and rows. The division drops
// a partly visible last row: height 200, leading 2 and rowHeight 16 give 198 / 16 = 12.
void RecordListNumbers(const ListPaint& paint, wsys::WindowHandle window) {
    const wsys::Rect client = wsys::GetClientRect(window);
    ListNumbers& numbers = paint.numbers;
    numbers.width = static_cast<std::int16_t>(client.Width());
    numbers.columns = static_cast<std::int16_t>(client.Width() / paint.unit);
    numbers.rows = static_cast<std::int16_t>((client.Height() - paint.leading) / paint.rowHeight);
}

}  // namespace

void PaintActivitiesList(wsys::WindowHandle window) {
    ViewState& view = CurrentView();
    ListNumbers& numbers = view.ListState;
    ListSelection& cursor = view.ListCursor;
    wsys::PaintSurface surface = wsys::BeginPaint(window);
    // Any update region repaints the list whole.
    const bool full = surface.HasUpdateRegion();
    const wsys::TextMetrics metrics = surface.GetTextMetrics();
    ListPaint paint{surface,
                    view.DaySet.slots[0].lineCache,
                    numbers,
                    ColumnUnit(metrics),
                    metrics.height + metrics.externalLeading,
                    metrics.externalLeading};
    surface.SetTextColor(wsys::GetSysColor(wsys::SystemColor::WindowText));
    surface.SetBkMode(wsys::BackgroundMode::Transparent);
    RecordListNumbers(paint, window);
    SelectFromDisplayedDay(cursor);
    const int selected = numbers.selectedLine;
    if (!full && selected > numbers.top && selected - 1 < numbers.top + numbers.rows)
        paint.Invert(selected - 1);
    // Stays 0 if the walk does not meet the selected link.
    numbers.selectedLine = 0;
    cursor.lineCount = static_cast<std::int16_t>(PaintRows(paint, cursor.selectedLink));
    // The title shows the minute, so between full paints it is set only when the minute has
    // changed.
    if (full || CurrentMinute != cursor.titleMinute) {
        cursor.titleMinute = CurrentMinute;
        SetListTitle(Today, CurrentMinute);
    }
    wsys::EndPaint(surface);
}

LocalRef ListLinkAt(int y) {
    const wsys::TextMetrics metrics = wsys::MeasureFont(wsys::Font{});
    const int rowHeight = metrics.height + metrics.externalLeading;
    if (rowHeight <= 0 || y < metrics.externalLeading) return 0;
    // The inverse of RowY: with leading 2, rowHeight 16 and top 5, y = 34 gives 32 / 16 + 5 = 7.
    // The walk below then follows seven links from the first, or stops at 0 when the list ends
    // sooner.
    int k = (y - metrics.externalLeading) / rowHeight + CurrentView().ListState.top;
    LocalRef link = LinkNext(ActivityList());
    for (; link != 0 && k > 0; --k)
        link = LinkNext(link);
    return link;
}

void SetListTitle(DayNumber day, MinuteOfDay minute) {
    const wsys::WindowHandle strip = CurrentView().HeaderStrip;
    if (strip != 0) wsys::SetWindowText(strip, ListTitle(day, minute));
}

void SetSchedulesTitle(DayNumber day, MinuteOfDay minute) {
    const wsys::WindowHandle strip = CurrentView().HeaderStrip;
    if (strip != 0) wsys::SetWindowText(strip, SchedulesTitle(day, minute));
}

}  // namespace ov
