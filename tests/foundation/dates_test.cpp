/*
 * Pins the arithmetic on days, times and small numbers that dates rest on. Days are numbered from
 * 1 for 1 January 1980 to kLastDay for 31 December 2068, and 0 stands for no valid day. Weekdays
 * run from 0 for Sunday to 6. Most tests call functions on fixed values; those about today share
 * the global Today, which their fixture sets and clears, and the clock test installs a clock of
 * its own and takes it out again.
 */
#include "foundation/dates.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/today.h"

namespace ov {
namespace {

struct DateCase {
    const char* name;
    int month;
    int day;
    int year;
    DayNumber expected;
};

TEST(DayNumbers, KnownDatesAndTheEndsOfTheRange) {
    // The leap day of 2000 is 20 years of 365 days, 5 leap days, 31 days of January and 29 of
    // February: 7365. 1 January 2160 would be day 65745, which cut to 16 bits is 209, a believable
    // day in 1980, so the year has to be refused before the number is narrowed.
    const DateCase cases[] = {
        {"first day", 1, 1, 1980, 1},
        {"end of the first leap year", 12, 31, 1980, 366},
        {"first day after it", 1, 1, 1981, 367},
        {"leap day of 2000", 2, 29, 2000, 7365},
        {"last valid day", 12, 31, 2068, kLastDay},
        {"past the last day", 1, 1, 2069, 0},
        {"two-digit year is 19xx", 1, 1, 89, DateToDayNumber(1, 1, 1989)},
        {"before the first day", 12, 31, 1979, 0},
        {"earlier year", 1, 1, 1979, 0},
        {"far year would wrap 16 bits into 1980", 1, 1, 2160, 0},
        {"no month 0", 0, 1, 1990, 0},
        {"no month 13", 13, 1, 1990, 0},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(DateToDayNumber(c.month, c.day, c.year), c.expected) << c.name;
    }
}

// Walks the calendar day by day from 1 January 1980, so the conversions are pinned to the real
// calendar and not only to each other.
TEST(DayNumbers, ConversionsAreInversesOverEveryValidDay) {
    CalendarDate expected{1, 1, 1980};
    for (int n = 1; n <= kLastDay; ++n) {
        const DayNumber day = static_cast<DayNumber>(n);
        const CalendarDate date = DayNumberToDate(day);
        ASSERT_EQ(date.year, expected.year) << n;
        ASSERT_EQ(date.month, expected.month) << n;
        ASSERT_EQ(date.day, expected.day) << n;
        ASSERT_EQ(DateToDayNumber(date.month, date.day, date.year), day) << n;
        // The expected date is stepped on its own, month and year rolling over, without using the
        // conversions under test.
        if (++expected.day > DaysInMonth(expected.month, expected.year)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
    // The step after the last day reaches 2069, which shows that kLastDay really ends 2068.
    EXPECT_EQ(expected.year, 2069);
}

TEST(DayNumbers, WeekdaysStartOnATuesday) {
    EXPECT_EQ(Weekday(1), 2);
    EXPECT_EQ(Weekday(DateToDayNumber(6, 15, 1989)), 4);  // a Thursday
    EXPECT_EQ(Weekday(kLastDay), 1);                      // 31 December 2068, a Monday
}

TEST(Calendar, LeapYearsAndMonthLengths) {
    EXPECT_EQ(IsLeapYear(1980), 1);
    // A century is a leap year only when 400 divides it, so 1900 is not and 2000 is.
    EXPECT_EQ(IsLeapYear(1900), 0);
    EXPECT_EQ(IsLeapYear(2000), 1);
    EXPECT_EQ(IsLeapYear(2001), 0);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(4, 1990), 30);
    EXPECT_EQ(DaysInMonth(12, 1990), 31);
    // Months outside 1 to 12 have no days.
    EXPECT_EQ(DaysInMonth(0, 1990), 0);
    EXPECT_EQ(DaysInMonth(13, 1990), 0);
    // 31 + 28 + 1; in a leap year one more.
    EXPECT_EQ(DayOfYear(3, 1, 1981), 60);
    EXPECT_EQ(DayOfYear(3, 1, 1980), 61);
    EXPECT_EQ(DayOfYear(12, 31, 1980), 366);
}

TEST(Calendar, WeeksOfTheMonth) {
    // Weeks here are blocks of seven days counted from the 1st, whatever weekday that is, so the
    // 29th to 31st form a fifth.
    EXPECT_EQ(WeekOfMonth(1), 1);
    EXPECT_EQ(WeekOfMonth(7), 1);
    EXPECT_EQ(WeekOfMonth(8), 2);
    EXPECT_EQ(WeekOfMonth(28), 4);
    EXPECT_EQ(WeekOfMonth(29), 5);
    EXPECT_EQ(WeekOfMonth(31), 5);
    // The last week is the last seven days of the month: 24 to 30 of a month of 30 days.
    EXPECT_EQ(InLastWeekOfMonth(24, 30), 1);
    EXPECT_EQ(InLastWeekOfMonth(23, 30), 0);
    EXPECT_EQ(InLastWeekOfMonth(22, 28), 1);
    EXPECT_EQ(InLastWeekOfMonth(21, 28), 0);
}

TEST(Calendar, WeekdayStepping) {
    EXPECT_EQ(DaysUntilWeekday(2, 5), 3);
    // Counts forward only: from Friday to Tuesday is 4 days.
    EXPECT_EQ(DaysUntilWeekday(5, 2), 4);
    EXPECT_EQ(DaysUntilWeekday(3, 3), 0);
    EXPECT_EQ(NextWeekday(6), 0);
    EXPECT_EQ(NextWeekday(0), 1);
    EXPECT_EQ(PreviousWeekday(0), 6);
    EXPECT_EQ(PreviousWeekday(6), 5);

    const DayNumber monday = DateToDayNumber(6, 12, 1989);
    EXPECT_EQ(MondayOnOrBefore(monday), monday);
    EXPECT_EQ(MondayOnOrBefore(monday + 1), monday);
    // Sunday is weekday 0 but closes the week, so it goes back six days and not forward one.
    EXPECT_EQ(MondayOnOrBefore(monday + 6), monday);  // the Sunday after it
    EXPECT_EQ(MondayOnOrBefore(monday + 7), monday + 7);
}

TEST(Calendar, MonthsBetweenIgnoreOrCountTheDayOfMonth) {
    const DayNumber jan31 = DateToDayNumber(1, 31, 1989);
    const DayNumber mar1 = DateToDayNumber(3, 1, 1989);
    const DayNumber mar31 = DateToDayNumber(3, 31, 1989);
    const DayNumber nextFeb = DateToDayNumber(2, 1, 1990);
    EXPECT_EQ(MonthsBetween(jan31, mar1), 2);
    // 1 March has not reached day 31, so the second month is not yet whole.
    EXPECT_EQ(WholeMonthsBetween(jan31, mar1), 1);
    EXPECT_EQ(WholeMonthsBetween(jan31, mar31), 2);
    EXPECT_EQ(MonthsBetween(mar31, nextFeb), 11);
    EXPECT_EQ(WholeMonthsBetween(mar31, nextFeb), 10);
    EXPECT_EQ(WholeMonthsBetween(jan31, jan31), 0);
}

TEST(Times, HoursAndTwelveHourDial) {
    // Times of day are counted from 1, the minute at midnight, to 1440, so 60 is 12:59 am and
    // still in hour 0.
    EXPECT_EQ(HourOfTime(1), 0);
    EXPECT_EQ(HourOfTime(60), 0);
    EXPECT_EQ(HourOfTime(61), 1);
    EXPECT_EQ(HourOfTime(1440), 23);
    EXPECT_EQ(HhmmToMinutes(930), 570);
    EXPECT_EQ(HhmmToMinutes(45), 45);
    // Hours past 24 are converted like the others: 25 times 60.
    EXPECT_EQ(HhmmToMinutes(2500), 1500);

    // These minutes count from 0. The dial runs from 60 for 1:00 to 779 for 12:59, so midnight and
    // noon both give 720. Times past one day wrap as well: 2220 is hour 37, shown as 1:00.
    struct {
        int minutes;
        int onDial;
    } const dial[] = {{0, 720},    {59, 779},   {60, 60},    {779, 779}, {780, 60},
                      {1439, 719}, {1440, 720}, {1499, 779}, {1500, 60}, {2220, 60}};
    for (const auto& c : dial) {
        EXPECT_EQ(ClockMinutes12(c.minutes), c.onDial) << c.minutes;
    }

    // Counted from 1 again: 0 is no time and has no letter, 720 is 11:59 am and 721 is noon. 1441
    // starts the next day with 'a'.
    EXPECT_EQ(AmPmLetter(0), 0);
    EXPECT_EQ(AmPmLetter(1), 'a');
    EXPECT_EQ(AmPmLetter(720), 'a');
    EXPECT_EQ(AmPmLetter(721), 'p');
    EXPECT_EQ(AmPmLetter(1440), 'p');
    EXPECT_EQ(AmPmLetter(1441), 'a');
    EXPECT_EQ(AmPmLetter(2161), 'p');
}

// Today is 15 June 1989, a Thursday.
class TodayTest : public ::testing::Test {
  protected:
    void SetUp() override { Today = DateToDayNumber(6, 15, 1989); }
    void TearDown() override { Today = 0; }
};

TEST_F(TodayTest, NextWeekdayIsAlwaysAfterToday) {
    EXPECT_EQ(NextWeekdayAfterToday(5), Today + 1);  // Friday
    EXPECT_EQ(NextWeekdayAfterToday(4), Today + 7);  // Thursday: a week later
    EXPECT_EQ(NextWeekdayAfterToday(3), Today + 6);  // Wednesday
    EXPECT_EQ(NextWeekdayAfterToday(0), Today + 3);  // Sunday
    // Weekdays outside 0 to 6 give day 0.
    EXPECT_EQ(NextWeekdayAfterToday(7), 0);
    EXPECT_EQ(NextWeekdayAfterToday(-1), 0);
}

TEST_F(TodayTest, BeforeTodayAndTheYearOfAMonthAndDay) {
    EXPECT_EQ(IsBeforeToday(Today - 1), 1);
    EXPECT_EQ(IsBeforeToday(Today), 0);
    EXPECT_EQ(IsBeforeToday(Today + 1), 0);
    EXPECT_EQ(YearForMonthDay(6, 15), 1989);
    EXPECT_EQ(YearForMonthDay(12, 31), 1989);
    // A month and day already past this year belong to the next; today itself still belongs to
    // this one.
    EXPECT_EQ(YearForMonthDay(6, 14), 1990);
    EXPECT_EQ(YearForMonthDay(1, 1), 1990);
}

TEST(Clock, TodayAndMinuteComeFromTheInstalledClock) {
    FixedClock clock(LocalTime{1989, 6, 15, 13, 5, 59, 99});
    InstallClock(&clock);
    EXPECT_EQ(ReadToday(), DateToDayNumber(6, 15, 1989));
    // 13 times 60, plus 5, plus 1 because minutes start at 1.
    EXPECT_EQ(ReadClockMinute(), 786);  // seconds dropped
    clock.Set(LocalTime{2068, 12, 31, 23, 59, 0, 0});
    EXPECT_EQ(ReadToday(), kLastDay);
    EXPECT_EQ(ReadClockMinute(), 1440);
    clock.Set(LocalTime{2069, 1, 1, 0, 0, 0, 0});
    // A date beyond the range gives day 0, while the minute is still read.
    EXPECT_EQ(ReadToday(), 0);
    EXPECT_EQ(ReadClockMinute(), 1);
    // The installed clock is a local of this test, so it must be taken out before it goes out of
    // scope.
    InstallClock(nullptr);
}

TEST(Numbers, RangesAndClamps) {
    EXPECT_EQ(InRange(5, 5, 9), 1);
    EXPECT_EQ(InRange(9, 5, 9), 1);
    EXPECT_EQ(InRange(4, 5, 9), 0);
    EXPECT_EQ(InRange(10, 5, 9), 0);
    EXPECT_EQ(Clamp(3, 5, 9), 5);
    EXPECT_EQ(Clamp(12, 5, 9), 9);
    EXPECT_EQ(Clamp(7, 5, 9), 7);
    // Bounds in the wrong order give 0, not either bound.
    EXPECT_EQ(Clamp(7, 9, 5), 0);
    EXPECT_EQ(DefaultIfZero(3, 8), 3);
    EXPECT_EQ(DefaultIfZero(0, 8), 8);
}

TEST(Numbers, WrappingRange) {
    struct {
        const char* name;
        int value, low, high, expected;
    } const cases[] = {
        {"open above, inside", 2000, 600, 0, 1},    {"open above, below", 599, 600, 0, 0},
        {"plain, inside", 700, 600, 900, 1},        {"plain, above", 901, 600, 900, 0},
        {"plain, below", 599, 600, 900, 0},         {"wrapping, late part", 1400, 1320, 120, 1},
        {"wrapping, early part", 60, 1320, 120, 1}, {"wrapping, at the ends", 120, 1320, 120, 1},
        {"wrapping, the gap", 600, 1320, 120, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InWrappingRange(c.value, c.low, c.high), c.expected) << c.name;
    }
}

TEST(Numbers, FirstStepAtOrAfter) {
    EXPECT_EQ(FirstStepAtOrAfter(10, 10, 7), 10);
    EXPECT_EQ(FirstStepAtOrAfter(10, 11, 7), 17);
    EXPECT_EQ(FirstStepAtOrAfter(10, 17, 7), 17);
    // The steps are 10, 17, 24, 31.
    EXPECT_EQ(FirstStepAtOrAfter(10, 25, 7), 31);
    EXPECT_EQ(FirstStepAtOrAfter(3, 5, 1), 5);
    // Day numbers near the end of the range with a long step stay exact.
    EXPECT_EQ(FirstStepAtOrAfter(100, 32500, 999), 32068 + 999);
    EXPECT_EQ(FirstStepAtOrAfter(10, 25, 0), 10);  // no step: no division by zero
}

TEST(Numbers, WrapIndexReturnsTheQuotientOfTheOldValue) {
    int value = 9;
    EXPECT_EQ(WrapIndex(value, 0, 7), 1);
    EXPECT_EQ(value, 2);
    value = 13;
    EXPECT_EQ(WrapIndex(value, 1, 12), 1);
    EXPECT_EQ(value, 1);
    // The value is already in 1 to 12 and stays, yet the result is 1, being 12 / 12. A result
    // other than 0 therefore does not prove that the value wrapped.
    value = 12;
    EXPECT_EQ(WrapIndex(value, 1, 12), 1);
    EXPECT_EQ(value, 12);
    // A size of 0 leaves the value alone and avoids a division by zero.
    value = 5;
    EXPECT_EQ(WrapIndex(value, 0, 0), 0);
    EXPECT_EQ(value, 5);
}

TEST(Numbers, WeekdaySetsAndBits) {
    EXPECT_EQ(WeekdayBit(0), 1);
    EXPECT_EQ(WeekdayBit(6), 64);
    EXPECT_EQ(Bit32(0), 1u);
    EXPECT_EQ(Bit32(31), 0x80000000u);
    // Shifting a 32-bit value by 32 is undefined in C++, so this index needs its own answer.
    EXPECT_EQ(Bit32(32), 0u);
    EXPECT_EQ(LowestWeekdayInSet(0), -1);
    // Bit 7 is no weekday and is ignored. 0x28 below holds bits 3 and 5, of which the lower is
    // returned.
    EXPECT_EQ(LowestWeekdayInSet(0x80), -1);
    EXPECT_EQ(LowestWeekdayInSet(0x28), 3);
    EXPECT_EQ(LowestWeekdayInSet(0x7F), 0);
    EXPECT_EQ(LowestWeekdayInSet(0x40), 6);
}

TEST(Names, TablesKeepTheirShownForms) {
    EXPECT_STREQ(kWeekdayNames[0], "Sunday");
    EXPECT_STREQ(kWeekdayNames[4], "Thursday");
    // This table mixes short and full names, so its entries cannot be assumed to have one length
    // or form.
    EXPECT_STREQ(kMonthNames[5], "Jun");
    EXPECT_STREQ(kMonthNames[8], "September");
    EXPECT_STREQ(kMonthAbbreviations[8], "Sep");
}

}  // namespace
}  // namespace ov
