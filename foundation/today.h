#pragma once

#include "foundation/types.h"

namespace ov {

// The current day and minute, refreshed by the program frame from the clock.
inline DayNumber Today = 0;
inline MinuteOfDay CurrentMinute = 0;

}  // namespace ov
