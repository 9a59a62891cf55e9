#include "shell/paint.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/rowtext.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "shell/viewstate.h"
#include "store/records.h"
#include "store/term.h"
#include "wsys/metrics.h"
#include "wsys/paint.h"
#include "wsys/window.h"

namespace ov {
namespace {

// The update region of an incremental paint request: a paint whose region is at most one pixel
// high is told from a full one by that.
constexpr wsys::Rect kIncrementalPaintRect{0, 0, 1, 1};
// The time column is six units wide and must hold the widest time text.
constexpr int kTimeColumns = 6;
constexpr const char* kWidestTime = "12:30p ";
constexpr const char* kNowMarker = ">";

bool IsFullPaint(const wsys::PaintSurface& surface) {
    return surface.HasUpdateRegion() &&
           surface.UpdateRect().Height() > kIncrementalPaintRect.Height();
}

wsys::Font FontOf(RowFont font) {
    switch (font) {
        case RowFont::StruckOut:
            return StruckOutFont();
        case RowFont::Underlined:
            return UnderlinedFont();
        case RowFont::Normal:
            break;
    }
    return wsys::Font{};
}

struct DayPaint {
    wsys::PaintSurface& surface;
    ScheduleSlot& slot;
    DayNumber day = 0;
    LocalRef term = 0;
    bool full = false;
    bool selectedWindow = false;
    bool freeTimeSelected = false;  // the free time after the selected entry, not the entry
    int unit = 0;
    int rowHeight = 0;
    int leading = 0;

    int RowY(int line) const { return leading + (line - slot.topLine + 2) * rowHeight; }
    int LastVisibleLine() const { return slot.topLine + slot.rows - 1; }
    bool InUpdate(int y) const {
        return surface.HasUpdateRegion() && surface.UpdateRect().Contains(wsys::Point{unit, y});
    }
    wsys::Rect Row(int left, int y, int right) const {
        return wsys::Rect{left, y, right, y + rowHeight};
    }
    void Erase(int left, int y, int right) const {
        surface.FillRect(Row(left, y, right),
                         wsys::GetSysColor(wsys::SystemColor::WindowBackground));
    }
    void EraseToScreenEdge(int y) const {
        Erase(unit, y, wsys::GetSystemMetric(wsys::Metric::ScreenWidth));
    }
    void InvertLine(int y) const { surface.InvertRect(Row(8 * unit, y, slot.width - 2)); }
    // The marker ends where the descriptions begin, even when it is wider than its cell.
    int MarkerX() const { return 8 * unit - surface.GetTextExtent(kNowMarker).width; }
};

// A description wider than its room keeps its duration: the title gives way to the ellipsis.
std::string FittingDescription(const std::string& description, const wsys::Font& font, int width) {
    if (wsys::MeasureText(font, description).width <= width) return description;
    const std::size_t duration = description.rfind(" (");
    const std::string end = duration != std::string::npos ? description.substr(duration) : "";
    const int room = width - wsys::MeasureText(font, end).width;
    if (end.empty() || room <= 0) return wsys::ElideText(font, description, width);
    return wsys::ElideText(font, description.substr(0, duration), room) + end;
}

void DrawEntryRow(const DayPaint& paint, const EntryRows& rows, int y) {
    wsys::PaintSurface& surface = paint.surface;
    paint.EraseToScreenEdge(y);
    surface.SelectFont(FontOf(rows.timeFont));
    if (rows.timeGreyed) {
        surface.GrayString(paint.unit, y, rows.time);
    } else {
        surface.TextOut(paint.unit, y, rows.time);
    }
    const wsys::Font font = FontOf(rows.descriptionFont);
    surface.SelectFont(font);
    surface.TextOut(8 * paint.unit, y,
                    FittingDescription(rows.description, font, paint.slot.width - 8 * paint.unit));
    surface.SelectFont(wsys::Font{});
}

// The free time's text in the two columns of the entries, which keeps the marker's cell clear.
void DrawFreeRow(const DayPaint& paint, const EntryRows& rows, int y) {
    paint.EraseToScreenEdge(y);
    paint.surface.TextOut(paint.unit, y, rows.freeTime);
    paint.surface.TextOut(8 * paint.unit, y, rows.freeDescription);
}

void DrawHeader(DayPaint& paint, std::size_t index) {
    ViewState& view = CurrentView();
    const DateStyle style = view.ShownScheduleCount >= 2 ? DateStyle::Short : DateStyle::Long;
    // Side by side the line may be wider than its window: it ends in an ellipsis there.
    const std::string text = wsys::ElideText(
        wsys::Font{}, DayHeaderText(paint.day, paint.term, style), paint.slot.width - paint.unit);
    if (paint.full || text != view.HeaderCache[index]) {
        paint.EraseToScreenEdge(paint.leading);
        paint.surface.TextOut(paint.unit, paint.leading, text);
    }
    view.HeaderCache[index] = text;
}

// An incremental paint first takes away the highlight and the marker it drew last time.
void UndoMarks(DayPaint& paint) {
    ScheduleSlot& slot = paint.slot;
    const auto visible = [&](int line) {
        return line >= slot.topLine && line <= paint.LastVisibleLine();
    };
    if (visible(slot.selectedLine)) paint.InvertLine(paint.RowY(slot.selectedLine));
    if (slot.markerLine != 0 && visible(slot.markerLine))
        paint.Erase(std::min(7 * paint.unit, paint.MarkerX()), paint.RowY(slot.markerLine),
                    8 * paint.unit);
    slot.selectedLine = 0;
    slot.markerLine = 0;
}

bool IsSelected(const DayPaint& paint, LocalRef entry) {
    return paint.selectedWindow && entry == TermSelectedEntry(paint.term);
}

// The line the selection shows on: the selected entry's, or the free-time row after it when
// a click selected that free time.
int SelectionLine(const DayPaint& paint, LocalRef entry, int line, bool hasFreeRow) {
    return hasFreeRow && paint.freeTimeSelected && entry == SelectedFreeTimeEntry() ? line + 1
                                                                                    : line;
}

// The entries above the view are only counted; a free-time row on the top line is drawn.
LocalRef WalkAbove(DayPaint& paint, DayRowFormatter& formatter, LocalRef entry, int& line) {
    ScheduleSlot& slot = paint.slot;
    bool lastHadFreeRow = false;
    while (entry != 0 && line < slot.topLine) {
        // Only the entry just above the view can have its free-time row on the top line.
        if (line + 1 == slot.topLine) {
            const EntryRows rows = formatter.Format(entry);
            lastHadFreeRow = rows.hasFreeRow;
            if (rows.hasFreeRow) {
                DrawFreeRow(paint, rows, paint.RowY(line + 1));
                slot.lineCache.Set(1, LineCache::kFreeTime);
            }
        } else {
            lastHadFreeRow = formatter.HasFreeRow(entry);
        }
        if (IsSelected(paint, entry))
            slot.selectedLine =
                static_cast<std::int16_t>(SelectionLine(paint, entry, line, lastHadFreeRow));
        line += lastHadFreeRow ? 2 : 1;
        entry = LinkNext(entry);
    }
    // The head link before the day's first entry names the term, not an activity: a number
    // that an activity handle may share.
    if (lastHadFreeRow) {
        slot.lineCache.Set(0, LineCache::kFreeTime);
    } else if (entry != 0 && LinkPrevious(LinkPrevious(entry)) != 0) {
        slot.lineCache.Set(0, EntryActivity(LinkPrevious(entry)));
    } else {
        slot.lineCache.Set(0, LineCache::kEmpty);
    }
    return entry;
}

// The ">" in the cell left of the description of the event running now, or of the free time
// that follows it.
void DrawNowMarker(DayPaint& paint, LocalRef entry, const EntryRows& rows, int line) {
    if (paint.day != Today) return;
    const int begin = rows.begin;
    if (begin <= 0 || CurrentMinute < begin) return;
    int markerLine = 0;
    if (CurrentMinute < begin + rows.duration) {
        markerLine = line;
    } else if (rows.hasFreeRow && CurrentMinute < std::abs(EntryBegin(LinkNext(entry))) &&
               line + 1 <= paint.LastVisibleLine()) {
        markerLine = line + 1;
    }
    if (markerLine == 0) return;
    paint.surface.TextOut(paint.MarkerX(), paint.RowY(markerLine), kNowMarker);
    paint.slot.markerLine = static_cast<std::int16_t>(markerLine);
}

int PaintVisibleEntry(DayPaint& paint, DayRowFormatter& formatter, LocalRef entry, int line) {
    ScheduleSlot& slot = paint.slot;
    const int index = line - slot.topLine + 1;
    const int y = paint.RowY(line);
    const Handle activity = EntryActivity(entry);
    const bool drawEntry = paint.InUpdate(y) || !slot.lineCache.Holds(index, activity);
    slot.lineCache.Set(index, activity);
    const bool selected = IsSelected(paint, entry);
    const EntryRows rows = formatter.Format(entry);
    const bool freeRowShown = rows.hasFreeRow && line + 1 <= paint.LastVisibleLine();
    const int selectionLine = SelectionLine(paint, entry, line, freeRowShown);
    if (selected) slot.selectedLine = static_cast<std::int16_t>(selectionLine);
    if (drawEntry) DrawEntryRow(paint, rows, y);
    if (freeRowShown) {
        // The free time starts where this entry ends: a redrawn entry redraws it too.
        if (drawEntry || paint.InUpdate(y + paint.rowHeight) ||
            !slot.lineCache.Holds(index + 1, LineCache::kFreeTime) ||
            !slot.lineCache.HoldsFreeText(index + 1, rows.freeRow))
            DrawFreeRow(paint, rows, y + paint.rowHeight);
        slot.lineCache.Set(index + 1, LineCache::kFreeTime);
        slot.lineCache.SetFreeText(index + 1, rows.freeRow);
    }
    if (selected) paint.InvertLine(paint.RowY(selectionLine));
    DrawNowMarker(paint, entry, rows, line);
    return rows.hasFreeRow ? 2 : 1;
}

// Rows below the last entry that still show something are cleared; the rows of a tall window
// that the cache does not follow are cleared whatever they show.
void EraseBelow(DayPaint& paint, int line) {
    ScheduleSlot& slot = paint.slot;
    for (int index = line - slot.topLine + 1; index <= slot.rows; ++index) {
        if (slot.lineCache.Holds(index, LineCache::kEmpty)) break;
        paint.EraseToScreenEdge(paint.RowY(slot.topLine + index - 1));
        slot.lineCache.Set(index, LineCache::kEmpty);
    }
}

int CountRemaining(DayPaint& paint, DayRowFormatter& formatter, LocalRef entry, int line) {
    for (; entry != 0; entry = LinkNext(entry)) {
        const bool hasFreeRow = formatter.HasFreeRow(entry);
        if (IsSelected(paint, entry))
            paint.slot.selectedLine =
                static_cast<std::int16_t>(SelectionLine(paint, entry, line, hasFreeRow));
        line += hasFreeRow ? 2 : 1;
    }
    return line;
}

void RecordWindowNumbers(DayPaint& paint, wsys::WindowHandle window) {
    ScheduleSlot& slot = paint.slot;
    const wsys::Rect client = wsys::GetClientRect(window);
    slot.width = static_cast<std::int16_t>(client.Width());
    slot.columns = static_cast<std::int16_t>(client.Width() / paint.unit);
    slot.rows = static_cast<std::int16_t>((client.Height() - paint.leading) / paint.rowHeight - 2);
    if (slot.topLine == 0) slot.topLine = 2;
}

void PaintEntries(DayPaint& paint) {
    const LocalRef chain = TermEntries(paint.term);
    if (TermSelectedEntry(paint.term) == 0) SetTermSelectedEntry(paint.term, LinkNext(chain));
    if (!paint.full) UndoMarks(paint);
    DayRowFormatter formatter;
    int line = 2;
    LocalRef entry = WalkAbove(paint, formatter, LinkNext(chain), line);
    while (entry != 0 && line <= paint.LastVisibleLine()) {
        line += PaintVisibleEntry(paint, formatter, entry, line);
        entry = LinkNext(entry);
    }
    if (entry == 0) EraseBelow(paint, line);
    line = CountRemaining(paint, formatter, entry, line);
    SetTermLineCount(paint.term, static_cast<std::uint16_t>(line));
}

class ScheduleViews : public ViewHooks {
  public:
    void RepaintActivityRows(Handle activity, DayNumber day) override {
        ov::RepaintActivityRows(activity, day);
    }
    bool IsDayShown(DayNumber day) override { return ov::IsDayShown(day); }
    // The list's selection goes to the item before the one removed (it is still linked then),
    // or to the new first item.
    void ActivityListLinkRemoved(LocalRef link) override {
        ListSelection& cursor = CurrentView().ListCursor;
        if (cursor.selectedLink != link) return;
        const LocalRef previous = LinkPrevious(link);
        cursor.selectedLink = LinkPrevious(previous) != 0 ? previous : LinkNext(link);
    }
};

}  // namespace

wsys::Font StruckOutFont() {
    wsys::Font font;
    font.strikeOut = true;
    return font;
}

wsys::Font UnderlinedFont() {
    wsys::Font font;
    font.underline = true;
    return font;
}

int ColumnUnit(const wsys::TextMetrics& metrics) {
    const int widestTime = wsys::MeasureText(wsys::Font{}, kWidestTime).width;
    return std::max(metrics.averageCharWidth, (widestTime + kTimeColumns - 1) / kTimeColumns);
}

void PaintDay(wsys::WindowHandle window) {
    int index = 0;
    ScheduleSlot& slot = SlotOfWindow(window, &index);
    // Only today is retimed by the minute tick; every other day shown is retimed here, so that
    // what a window shows is always computed afresh. The day gets its schedule when it has none.
    Status status = 0;
    const LocalRef chain = DayEntryChain(slot.day, status);
    if (chain != 0) RetimeDay(chain);
    wsys::PaintSurface surface = wsys::BeginPaint(window);
    if (chain == 0) return wsys::EndPaint(surface);

    const wsys::TextMetrics metrics = surface.GetTextMetrics();
    DayPaint paint{surface, slot};
    paint.day = slot.day;
    paint.term = FindTerm(slot.day);
    paint.full = IsFullPaint(surface);
    paint.selectedWindow = index == CurrentView().SelectedScheduleIndex;
    paint.freeTimeSelected = paint.selectedWindow && SelectedFreeTimeEntry() != 0;
    paint.unit = ColumnUnit(metrics);
    paint.rowHeight = metrics.height;
    paint.leading = metrics.externalLeading;
    surface.SetTextColor(wsys::GetSysColor(wsys::SystemColor::WindowText));
    surface.SetBkMode(wsys::BackgroundMode::Transparent);
    RecordWindowNumbers(paint, window);
    DrawHeader(paint, static_cast<std::size_t>(index));
    PaintEntries(paint);
    wsys::EndPaint(surface);
}

int ScheduleLineAt(wsys::WindowHandle window, int y) {
    const ScheduleSlot& slot = SlotOfWindow(window);
    const wsys::TextMetrics metrics = wsys::MeasureFont(wsys::Font{});
    if (metrics.height <= 0 || y < metrics.externalLeading) return -1;
    const int row = (y - metrics.externalLeading) / metrics.height;
    // A top line of 0 is shown as 2, as the paint records it.
    return row < 2 ? row : row - 2 + (slot.topLine == 0 ? 2 : slot.topLine);
}

void RequestIncrementalPaint(wsys::WindowHandle window) {
    wsys::InvalidateRect(window, kIncrementalPaintRect, false);
}

void RepaintActivityRows(Handle activity, DayNumber day) {
    ViewState& view = CurrentView();
    for (int i = 0; i < view.ShownScheduleCount; ++i) {
        ScheduleSlot& slot = view.CurrentSet().slots[static_cast<std::size_t>(i)];
        const wsys::WindowHandle window = view.ScheduleWindows[static_cast<std::size_t>(i)];
        if (window == 0 || (day != 0 && slot.day != day)) continue;
        if (activity == 0) {
            wsys::InvalidateWindow(window, true);
            continue;
        }
        slot.lineCache.MarkChanged(activity);
        RequestIncrementalPaint(window);
    }
}

void RefreshToday() {
    ViewState& view = CurrentView();
    for (int i = 0; i < view.ShownScheduleCount; ++i) {
        const wsys::WindowHandle window = view.ScheduleWindows[static_cast<std::size_t>(i)];
        if (window != 0 && view.CurrentSet().slots[static_cast<std::size_t>(i)].day == Today)
            RequestIncrementalPaint(window);
    }
}

void InstallScheduleViews() {
    static ScheduleViews views;
    InstallViewHooks(&views);
}

}  // namespace ov
