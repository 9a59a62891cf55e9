#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// The alarms of today's events, raised at their minute by the start-up and every minute tick.
namespace ov {

// The kinds of alarm a scan looks at: the flags AlarmAtBegin and AlarmAtEnd.
inline constexpr int kBeginAlarms = 64;
inline constexpr int kEndAlarms = 128;

// Raises each alarm of the kind whose moment on `day` is `minute`: a beep, a box that names
// the event (with a desktop notification and a request for the user's attention beside it)
// and, when the user wants it repeated, the snooze dialog over the main window. Snoozes that
// the event has left behind (it moved later) are dropped. Returns 0 when the day's schedule
// cannot be had, else 1.
int ScanAlarms(wsys::WindowHandle mainWindow, DayNumber day, MinuteOfDay minute, int kind);

// The snooze as stored: the alarm comes again `minutes` after the answer at `answeredAt`,
// counted from its base moment, as far as the signed byte holds (127 minutes at most).
std::int8_t SnoozedRepeat(int baseMoment, int answeredAt, int minutes);

}  // namespace ov
