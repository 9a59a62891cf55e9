/*
 * Turns day numbers, minutes of the day, durations and counts into the text shown for them. The
 * calendar work is left to the functions of foundation/dates.h, and FormatText or plain joining
 * builds the result. The date and time functions test for 0 before computing, since
 * DayNumberToDate would make a date with day 0 out of it.
 */
#include "foundation/format.h"

#include <cstdlib>

#include "foundation/dates.h"

namespace ov {
namespace {

constexpr DayNumber kUnshownDay = 65535;

std::string WeekdayDate(const std::string& weekday, DayNumber day) {
    const CalendarDate date = DayNumberToDate(day);
    return FormatText("%s %d/%d/%d", weekday.c_str(), date.month, date.day, date.year % 100);
}

}  // namespace

std::string FormatDate(DayNumber day) {
    if (day == 0) return {};
    if (day == kUnshownDay) return "#####";
    const CalendarDate date = DayNumberToDate(day);
    // No part is padded, the year included: 7 March 2005 is "3/7/5", where FormatDatePadded gives
    // " 3/07/05".
    return FormatText("%d/%d/%d", date.month, date.day, date.year % 100);
}

std::string FormatDatePadded(DayNumber day) {
    if (day == 0) return {};
    const CalendarDate date = DayNumberToDate(day);
    return FormatText("%2d/%02d/%02d", date.month, date.day, date.year % 100);
}

std::string FormatLongDate(DayNumber day) {
    if (day == 0) return {};
    return WeekdayDate(WeekdayName(day), day);
}

std::string FormatShortWeekdayDate(DayNumber day) {
    if (day == 0) return {};
    return WeekdayDate(WeekdayAbbrev(day), day);
}

std::string WeekdayName(DayNumber day) {
    if (day == 0) return {};
    return kWeekdayNames[Weekday(day)];
}

std::string WeekdayAbbrev(DayNumber day) {
    // Taking the first three letters also works for day 0, whose empty name stays empty.
    return WeekdayName(day).substr(0, 3);
}

std::string FormatOrdinal(int n) {
    constexpr const char* kFirstSuffixes[4] = {"th", "st", "nd", "rd"};
    const int lastDigit = n % 10;
    const bool fourToTwenty = n >= 4 && n <= 20;  // 11th, 12th, 13th among them
    const char* suffix =
        !fourToTwenty && InRange(lastDigit, 1, 3) ? kFirstSuffixes[lastDigit] : "th";
    return FormatText("%d%s", n, suffix);
}

std::string FormatTime(MinuteOfDay time) {
    if (time == 0) return {};
    // Back to minutes from 0: time 1 is midnight, "12am", and 811 is 810 minutes, "1:30p". Whole
    // hours get two letters, other times one.
    const int zeroBased = time - 1;
    const int hour = ClockMinutes12(zeroBased) / 60;
    const int minute = zeroBased % 60;
    const char letter = AmPmLetter(time);
    if (minute == 0) return FormatText("%d%s", hour, letter == 'a' ? "am" : "pm");
    return FormatText("%d:%02d%c", hour, minute, letter);
}

std::string FormatDuration(int minutes) {
    const char* sign = minutes < 0 ? "-" : "";
    // The sign is printed apart because division and remainder would both carry it: -90 gives
    // "-1:30". Under an hour the hour is left out, so 5 gives ":05".
    const long magnitude = std::labs(minutes);
    if (magnitude < 60) return FormatText("%s:%02ld", sign, magnitude);
    return FormatText("%s%ld:%02ld", sign, magnitude / 60, magnitude % 60);
}

std::string CountText(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace ov
