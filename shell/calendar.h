#pragma once

#include "foundation/types.h"
#include "wsys/surface.h"
#include "wsys/types.h"

// The calendar window: four weeks around the displayed day as a month grid, the weekday names
// on top, the month above and below, a frame around the displayed day and today inverted. It
// follows the displayed day and passes the keys pressed in it on to its owner; a click on a
// day has the owner show that day.
namespace ov {

inline constexpr const char* kCalendarClass = "PopCal Class";

// Opens the calendar at `rect` on the screen, owned by `owner`, and gives it the focus.
void OpenCalendar(wsys::WindowHandle owner, const wsys::Rect& rect);
// The calendar window, or 0 when it is closed.
wsys::WindowHandle CalendarWindow();
// After a command: the frame moves to `day`, or, when `day` is not among the four weeks
// shown, the calendar is redrawn around it.
void CalendarFollow(DayNumber day);

// The title band, the grid and the footer band of a client area of that size.
struct CalendarLayout {
    wsys::Rect title;
    wsys::Rect grid;
    wsys::Rect footer;
};
CalendarLayout LayOutCalendar(const wsys::Rect& client);
// The Sunday that begins the four weeks shown for `day`: the day before the Monday on or
// before it. Below day 1 for the first days of 1980.
int CalendarFirstDay(DayNumber day);
// The font of the cells: as large as a cell allows, bold unless "22" is then too wide for it,
// and smaller where even the normal weight is.
wsys::Font CalendarFont(int cellWidth, int cellHeight);

}  // namespace ov
