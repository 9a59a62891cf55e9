#pragma once

#include <string>

#include "foundation/clock.h"

// The time-keeping of the main window: the system-date check, the arming delay of the minute
// timer and the three lines of the clock shown while the window is minimised.
namespace ov {

// Refreshes Today and CurrentMinute and warns when the clock went back behind the last save.
// Returns 0 when the date is so wrong that the program must end.
int CheckSystemDate();

// Milliseconds until the next whole minute.
unsigned MinuteTimerDelay(const LocalTime& now);

struct ClockFace {
    std::string time;     // "12:22"
    std::string weekday;  // "Sun"
    std::string dayOfMonth;
};
ClockFace ClockFaceText(const LocalTime& now);

}  // namespace ov
