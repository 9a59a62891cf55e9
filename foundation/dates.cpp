/*
 * Calendar arithmetic on day numbers, in which 1 is 1 January 1980 and 0 means no date.
 * DateToDayNumber and DayNumberToDate are the two directions that the month, week and year
 * functions build on, with the month table shared between them. Functions relative to the present
 * read the global Today, while ReadToday and ReadClockMinute ask the installed clock. Minutes of
 * the day count from 1 at midnight, which leaves 0 for no time. The helpers at the end handle
 * ranges, steps and bit sets, and give defined results for empty ranges and zero divisors.
 */
#include "foundation/dates.h"

#include "foundation/clock.h"
#include "foundation/today.h"

namespace ov {
namespace {

// Days before each month, [leap][month] for month 1..13; entry 13 is the length of the year.
constexpr int kMonthStart[2][14] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

constexpr int kMonday = 1;

bool IsMonth(int month) {
    return month >= 1 && month <= 12;
}

const int* MonthStartOf(int year) {
    return kMonthStart[IsLeapYear(year)];
}

}  // namespace

// Indexed by the result of Weekday, where Sunday is 0. The month tables below start at 0 too, so a
// month number needs 1 taken off.
const char* const kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
// The sixth entry is the three letters of the abbreviation, as the program has always shown it.
const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "Jun",      "July",     "August",
                                     "September", "October",  "November", "December"};
const char* const kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year) {
    if (!IsMonth(month)) return 0;
    const int* start = MonthStartOf(year);
    // For December this reads entry 13, the length of the year: 365 - 334 = 31.
    return start[month + 1] - start[month];
}

int DayOfYear(int month, int day, int year) {
    if (!IsMonth(month)) return 0;
    return day + MonthStartOf(year)[month];
}

// Computed wide and checked against the valid range, so that a far year cannot wrap around
// into a day that looks valid; a month outside 1..12 is no date.
DayNumber DateToDayNumber(int month, int day, int year) {
    if (!IsMonth(month)) return 0;
    // Short years count from 1900: 85 is 1985 and 126 is 2026.
    if (year < 200) year += 1900;
    const long long yearsSince1980 = static_cast<long long>(year) - 1980;
    // Leap days of the years already finished: 0 for 1980 and 1 for 1981, so 1 January 1981 is 365
    // + 0 + 1 + 1 = 367. A leap day in the year itself is covered by the month table.
    const long long leapDays = (yearsSince1980 + 3) / 4;
    const long long n = 365 * yearsSince1980 + MonthStartOf(year)[month] + day + leapDays;
    return n >= 1 && n <= kLastDay ? static_cast<DayNumber>(n) : 0;
}

CalendarDate DayNumberToDate(DayNumber day) {
    const int n = day;
    // Leap days passed up to and including this day; the 1400 makes the count step up at day 61, 1
    // March 1980. Taking them out leaves years of 365 days: day 366 gives 364 / 365 = 0, still
    // 1980, and day 367 gives 365 / 365 = 1.
    const int fourYearBlocks = (n + 1400) / 1461;
    const int years = (n - fourYearBlocks - 1) / 365;
    const int year = 1980 + years;
    const int dayInYear = n - 365 * years - (years + 3) / 4;
    const int* start = MonthStartOf(year);
    int month = 1;
    // The comparison is strict because a month's start is the last day of the month before: day 31
    // stays in January and day 32 moves on to February.
    while (month < 12 && start[month + 1] < dayInYear)
        ++month;
    return CalendarDate{month, dayInYear - start[month], year};
}

int Weekday(DayNumber day) {
    // Day 1 was a Tuesday, and (1 + 1) % 7 = 2.
    return (day + 1) % 7;
}

int WeekOfMonth(int dayOfMonth) {
    return (dayOfMonth + 6) / 7;
}

bool InLastWeekOfMonth(int dayOfMonth, int daysInMonth) {
    return daysInMonth - dayOfMonth < 7;
}

int DaysUntilWeekday(int fromWeekday, int toWeekday) {
    const int days = toWeekday - fromWeekday;
    return toWeekday < fromWeekday ? days + 7 : days;
}

int NextWeekday(int weekday) {
    return weekday == 6 ? 0 : weekday + 1;
}

int PreviousWeekday(int weekday) {
    return weekday == 0 ? 6 : weekday - 1;
}

DayNumber NextWeekdayAfterToday(int weekday) {
    if (!InRange(weekday, 0, 6)) return 0;
    int ahead = weekday - Weekday(Today);
    // Today's own weekday means the one a week from now, never today.
    if (ahead <= 0) ahead += 7;
    return static_cast<DayNumber>(Today + ahead);
}

DayNumber MondayOnOrBefore(DayNumber day) {
    // Counts the days from Monday up to this weekday and steps back by them: 0 for a Monday, 6 for
    // a Sunday.
    return static_cast<DayNumber>(day - DaysUntilWeekday(kMonday, Weekday(day)));
}

int MonthsBetween(DayNumber a, DayNumber b) {
    const CalendarDate first = DayNumberToDate(a);
    const CalendarDate second = DayNumberToDate(b);
    return 12 * (second.year - first.year) + second.month - first.month;
}

int WholeMonthsBetween(DayNumber a, DayNumber b) {
    const int months = MonthsBetween(a, b);
    // A last month that is not complete does not count: 31 January to 28 February is 0 months.
    return DayNumberToDate(b).day < DayNumberToDate(a).day ? months - 1 : months;
}

bool IsBeforeToday(DayNumber day) {
    return day < Today;
}

// The year in which this date next falls; a date that is today still belongs to the current year.
int YearForMonthDay(int month, int day) {
    const int year = DayNumberToDate(Today).year;
    return DateToDayNumber(month, day, year) >= Today ? year : year + 1;
}

int HourOfTime(MinuteOfDay time) {
    return (time - 1) / 60;
}

// Splits the decimal digits: 1330 is 30 + 60 * 13 = 810 minutes.
int HhmmToMinutes(int hhmm) {
    return hhmm % 100 + 60 * (hhmm / 100);
}

// Takes minutes from 0 at midnight and gives 60..779, so that dividing by 60 yields an hour of 1
// to 12: 30 becomes 750 (12:30) and 810 becomes 90 (1:30). Values past one day wrap on the dial.
int ClockMinutes12(int minutes) {
    if (minutes < 60) return minutes + 720;
    if (minutes < 780) return minutes;
    if (minutes < 1440) return minutes - 720;
    const int onDial = minutes % 720;
    return onDial < 60 ? onDial + 720 : onDial;
}

char AmPmLetter(MinuteOfDay time) {
    if (time == 0) return 0;
    // Noon is 721, so 720 % 1440 is no longer below 720 and gives 'p'; 1441, the midnight after,
    // gives 'a' again.
    return (time - 1) % 1440 < 720 ? 'a' : 'p';
}

DayNumber ReadToday() {
    const LocalTime now = ReadLocalTime();
    return DateToDayNumber(now.month, now.day, now.year);
}

MinuteOfDay ReadClockMinute() {
    const LocalTime now = ReadLocalTime();
    return static_cast<MinuteOfDay>(now.hour * 60 + now.minute + 1);
}

bool InRange(int value, int low, int high) {
    return low <= value && value <= high;
}

int Clamp(int value, int low, int high) {
    // An empty range has no value to clamp to and gives 0.
    if (high < low) return 0;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

int DefaultIfZero(int a, int b) {
    return a != 0 ? a : b;
}

// A high bound of 0 leaves the range open upwards; a high bound below the low one wraps round.
bool InWrappingRange(int value, int low, int high) {
    if (high == 0) return value >= low;
    if (InRange(value, low, high)) return true;
    // For 22 to 3, 23 is inside, while 10 lies in the gap between 3 and 22 and is outside.
    if (high < low) return !(high < value && value < low);
    return false;
}

// A step of 0 has only `a` as its member.
int FirstStepAtOrAfter(int a, int b, int c) {
    if (c == 0) return a;
    // Rounds the distance up to whole steps: from a = 3 in steps of 4, the first at or after 10 is
    // 3 + 4 * (10 / 4) = 11.
    return a + c * ((b + c - a - 1) / c);
}

// A modulus of 0 leaves the value as it is.
int WrapIndex(int& value, int a, int b) {
    if (b == 0) return 0;
    // The quotient is taken before `value` is overwritten: 75 with a = 0 and b = 60 leaves 15 and
    // returns 1.
    const int quotient = value / b;
    value = a + (value - a) % b;
    return quotient;
}

int WeekdayBit(int weekday) {
    return InRange(weekday, 0, 7) ? 1 << weekday : 0;
}

std::uint32_t Bit32(int n) {
    // The unsigned 1 keeps the shift into bit 31 well defined; outside 0..31 no bit is set.
    return InRange(n, 0, 31) ? std::uint32_t{1} << n : 0;
}

// Bit 7, which WeekdayBit can also make, is not searched: a set holding nothing else gives -1,
// like an empty one.
int LowestWeekdayInSet(int weekdaySet) {
    for (int weekday = 0; weekday <= 6; ++weekday) {
        if (weekdaySet & WeekdayBit(weekday)) return weekday;
    }
    return -1;
}

}  // namespace ov
