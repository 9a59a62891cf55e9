#pragma once

#include <string>

#include "foundation/types.h"

// Calendar arithmetic on day numbers, reading the clock, and the numeric helpers that the
// schedule computations share. Divisions truncate toward zero; results are the 16-bit values
// that are stored, computed without wrap-around.
namespace ov {

struct CalendarDate {
    int month = 0;
    int day = 0;
    int year = 0;  // full year
};

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);
int DayOfYear(int month, int day, int year);
DayNumber DateToDayNumber(int month, int day, int year);
CalendarDate DayNumberToDate(DayNumber day);
int Weekday(DayNumber day);
int WeekOfMonth(int dayOfMonth);
bool InLastWeekOfMonth(int dayOfMonth, int daysInMonth);
int DaysUntilWeekday(int fromWeekday, int toWeekday);
int NextWeekday(int weekday);
int PreviousWeekday(int weekday);
DayNumber NextWeekdayAfterToday(int weekday);
DayNumber MondayOnOrBefore(DayNumber day);
int MonthsBetween(DayNumber a, DayNumber b);
int WholeMonthsBetween(DayNumber a, DayNumber b);
bool IsBeforeToday(DayNumber day);
int YearForMonthDay(int month, int day);
int HourOfTime(MinuteOfDay time);
int HhmmToMinutes(int hhmm);
int ClockMinutes12(int minutes);
char AmPmLetter(MinuteOfDay time);

// The local calendar date and time of day of the installed clock (foundation/clock.h).
DayNumber ReadToday();
MinuteOfDay ReadClockMinute();

bool InRange(int value, int low, int high);
int Clamp(int value, int low, int high);
int DefaultIfZero(int a, int b);
bool InWrappingRange(int value, int low, int high);
int FirstStepAtOrAfter(int a, int b, int c);
int WrapIndex(int& value, int a, int b);
int WeekdayBit(int weekday);
std::uint32_t Bit32(int n);
int LowestWeekdayInSet(int weekdaySet);

extern const char* const kWeekdayNames[7];
extern const char* const kMonthNames[12];
extern const char* const kMonthAbbreviations[12];

}  // namespace ov
