#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// Entry points of the scheduler's parts that are still to be built: the alarm scan, the
// calendar window and the defaults dialog. Each
// does nothing yet; the part that comes replaces its definition in hooks.cpp.
namespace ov {

inline constexpr int kBeginAlarms = 64;
inline constexpr int kEndAlarms = 128;

void ScanAlarms(DayNumber day, MinuteOfDay minute, int which);
// The calendar window, or 0 when it is not open.
wsys::WindowHandle CalendarWindow();
void OpenCalendar(wsys::WindowHandle owner, const wsys::Rect& rect);
// Makes the open calendar window show the month of `day`.
void UpdateCalendar(DayNumber day);
void OpenDefaultsDialog(wsys::WindowHandle owner);

}  // namespace ov
