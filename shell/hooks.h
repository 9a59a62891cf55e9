#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// Entry points of the scheduler's parts that are still to be built: the calendar window and
// the defaults dialog. Each does nothing yet; the part that comes replaces its definition in
// hooks.cpp.
namespace ov {

// The calendar window, or 0 when it is not open.
wsys::WindowHandle CalendarWindow();
void OpenCalendar(wsys::WindowHandle owner, const wsys::Rect& rect);
// Makes the open calendar window show the month of `day`.
void UpdateCalendar(DayNumber day);
void OpenDefaultsDialog(wsys::WindowHandle owner);

}  // namespace ov
