#pragma once

#include <cstdio>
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
// A count with its noun as English reads it: "1 minute", "0 minutes", "2 minutes".
std::string CountText(long long count, const char* one, const char* many);

// printf into a text, cut at 159 characters: every format of the programs' texts fits.
template <typename... Args>
std::string FormatText(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace ov
