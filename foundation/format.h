#pragma once

#include <string>

#include "foundation/types.h"

// The text forms in which dates, times and durations are shown. A date or time of 0 gives
// empty text.
namespace ov {

std::string FormatDate(DayNumber day);
std::string FormatDatePadded(DayNumber day);
std::string FormatLongDate(DayNumber day);
std::string FormatShortWeekdayDate(DayNumber day);
std::string WeekdayName(DayNumber day);
std::string WeekdayAbbrev(DayNumber day);
std::string FormatOrdinal(int n);
std::string FormatTime(MinuteOfDay time);
std::string FormatDuration(int minutes);

}  // namespace ov
