#pragma once

#include <string_view>

#include "foundation/types.h"

// Reading what the user typed into date, time and duration fields. Each returns 0 for text it
// does not accept and shows nothing.
namespace ov {

int ParseDurationOrClock(std::string_view text);
MinuteOfDay ParseTime(std::string_view text);
DayNumber ParseDate(std::string_view text);
DayNumber ParseDayText(std::string_view text);
int ParseWeekdayName(std::string_view text);

}  // namespace ov
