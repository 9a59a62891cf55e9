#pragma once

#include "foundation/types.h"
#include "wsys/surface.h"
#include "wsys/types.h"

// Drawing one day into a schedule window: the header line, the entry and free-time rows, the
// highlight of the selected entry and the marker of the running event. A full paint redraws
// everything; an incremental paint redraws only the rows that changed.
namespace ov {

void PaintDay(wsys::WindowHandle window);
// The display line of the row at `y` in a schedule window's client area, as its last paint
// laid the rows out: 0 and 1 are the header rows, the first entry is line 2 at the top line.
int ScheduleLineAt(wsys::WindowHandle window, int y);
// Asks the window for an incremental paint: the rows its line cache marks as changed, or that
// show something else now, are redrawn, the others are left as they are.
void RequestIncrementalPaint(wsys::WindowHandle window);
// Makes the shown windows of `day` (every window for day 0) redraw the rows of the activity;
// activity 0 repaints those windows whole.
void RepaintActivityRows(Handle activity, DayNumber day);
// Makes the windows that show today repaint what changed, so that the marker follows the clock.
void RefreshToday();
// Connects the store's and the engine's repaint requests to the schedule windows.
void InstallScheduleViews();

// The fonts of the rows: default, struck out (completed) and underlined (fixed or highlighted).
wsys::Font StruckOutFont();
wsys::Font UnderlinedFont();
// The column unit of the rows: the time column starts one unit in, the descriptions at eight.
// It is the average character width, or more when the widest time text needs more room.
int ColumnUnit(const wsys::TextMetrics& metrics);

}  // namespace ov
