/*
 * Pins the exact text that day numbers, times of day, durations and ordinals turn into, mostly
 * through tables of a value and its expected string. The tables run from ordinary values to the
 * limits, where zero means no date or no time and gives empty text.
 */
#include "foundation/format.h"

#include <gtest/gtest.h>

#include "foundation/dates.h"

namespace ov {
namespace {

struct DateText {
    DayNumber day;
    const char* text;
};

TEST(FormatDates, ShortForms) {
    // The year is its last two digits without padding, so 2000 ends in 0 and 2005 in 5. The last
    // day is 12/31/2068, and 65535 lies past it, which gives the hash marks.
    const DateText plain[] = {
        {1, "1/1/80"},
        {DateToDayNumber(3, 15, 2000), "3/15/0"},
        {DateToDayNumber(3, 1, 2005), "3/1/5"},
        {DateToDayNumber(12, 31, 1999), "12/31/99"},
        {kLastDay, "12/31/68"},
        {0, ""},
        {65535, "#####"},
    };
    for (const DateText& c : plain) {
        EXPECT_EQ(FormatDate(c.day), c.text) << c.day;
    }

    // A one-digit month is padded with a blank, while day and year are padded with a zero, so
    // 3/1/2005 becomes " 3/01/05".
    const DateText padded[] = {
        {1, " 1/01/80"},
        {DateToDayNumber(12, 5, 2003), "12/05/03"},
        {DateToDayNumber(3, 1, 2005), " 3/01/05"},
        {0, ""},
    };
    for (const DateText& c : padded) {
        EXPECT_EQ(FormatDatePadded(c.day), c.text) << c.day;
    }
}

TEST(FormatDates, WeekdayForms) {
    EXPECT_EQ(FormatLongDate(1), "Tuesday 1/1/80");
    EXPECT_EQ(FormatShortWeekdayDate(1), "Tue 1/1/80");
    const DayNumber wednesday = DateToDayNumber(6, 14, 1989);
    EXPECT_EQ(FormatLongDate(wednesday), "Wednesday 6/14/89");
    EXPECT_EQ(FormatShortWeekdayDate(wednesday), "Wed 6/14/89");
    EXPECT_EQ(WeekdayName(wednesday), "Wednesday");
    EXPECT_EQ(WeekdayAbbrev(wednesday), "Wed");
    // Four days on from Wednesday runs past Saturday, so the name has to wrap round to the start
    // of the week.
    EXPECT_EQ(WeekdayName(wednesday + 4), "Sunday");
    EXPECT_EQ(WeekdayAbbrev(wednesday + 3), "Sat");
}

TEST(FormatDates, NoDateIsEmptyInEveryForm) {
    EXPECT_EQ(FormatLongDate(0), "");
    EXPECT_EQ(FormatShortWeekdayDate(0), "");
    EXPECT_EQ(WeekdayName(0), "");
    EXPECT_EQ(WeekdayAbbrev(0), "");
}

TEST(FormatOrdinals, SuffixesByLastDigitExceptFourToTwenty) {
    // 11, 12 and 13 take "th" despite their last digit, while 21, 22 and 23 follow it again.
    const struct {
        int n;
        const char* text;
    } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
                 {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"},
                 {23, "23rd"}, {30, "30th"}, {31, "31st"}, {0, "0th"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatOrdinal(c.n), c.text) << c.n;
    }
}

TEST(FormatTimes, HoursAloneOrWithMinutes) {
    // Times count from one, so 9:30 in the morning is 9 * 60 + 30 + 1 = 571. Values past 1440 run
    // into the next day: 1472 - 1440 = 32, which is 12:31a.
    const struct {
        MinuteOfDay time;
        const char* text;
    } cases[] = {
        {0, ""},          {1, "12am"},    {31, "12:30a"},   {61, "1am"},
        {541, "9am"},     {571, "9:30a"}, {720, "11:59a"},  {721, "12pm"},
        {751, "12:30p"},  {796, "1:15p"}, {1440, "11:59p"}, {1441, "12am"},
        {1472, "12:31a"}, {1561, "2am"},  {2161, "12pm"},   {2221, "1pm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTime(c.time), c.text) << c.time;
    }
}

TEST(FormatDurations, MinutesAloneUnderAnHour) {
    // Durations are plain minutes, with no offset of one and no wrap at a day, so 1440 is 24:00.
    // The sign goes before the whole text, even where the hours are left out.
    const struct {
        int minutes;
        const char* text;
    } cases[] = {
        {0, ":00"},     {5, ":05"},      {59, ":59"},  {60, "1:00"},   {90, "1:30"},
        {605, "10:05"}, {1440, "24:00"}, {-5, "-:05"}, {-90, "-1:30"}, {-60, "-1:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDuration(c.minutes), c.text) << c.minutes;
    }
}

}  // namespace
}  // namespace ov
