/*
 * Feeds typed text to the parsers for durations, times, dates and weekdays, and checks both the
 * accepted values and the refusals, which give 0. That is why times count from one, midnight being
 * 1. Dates without a year and day words depend on the global Today, which the fixtures set to a
 * fixed day before a test and clear after it.
 */
#include "foundation/parse.h"

#include <gtest/gtest.h>

#include "foundation/dates.h"
#include "foundation/today.h"

namespace ov {
namespace {

struct TextCase {
    const char* text;
    int expected;
};

TEST(ParseDurationOrClock, ClockFormsMinutesAndSmallHours) {
    // Without a colon, 1 to 4 are hours, 5 to 99 are minutes and longer numbers are hhmm: 130 is
    // 60 + 30 = 90 and 1330 is 13 * 60 + 30 = 810. Such numbers are capped at a full day, so 2500
    // gives 1440. A blank before the colon ends the number, which makes "9 :30" nine minutes.
    const TextCase cases[] = {
        {"1:00", 60},  {"1:30", 90},   {"0:05", 5},     {"24:00", 1440}, {":45", 45}, {": 45", 45},
        {"4", 240},    {"2", 120},     {"5", 5},        {"30", 30},      {"99", 99},  {"130", 90},
        {"1330", 810}, {"2500", 1440}, {"99999", 1440}, {" 30", 30},     {"+30", 30}, {"30min", 30},
        {"9 :30", 9},  {"2:", 120},    {"1:30:15", 90},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(ParseDurationOrClock(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ParseDurationOrClock, RefusesWhatIsNotOneToFullDay) {
    // With a colon there is no cap: 24:01 is refused, whereas 2500 is cut to 1440. A blank before
    // a leading colon is refused too, though one after it is accepted.
    const char* const refused[] = {"",      "abc", "0",     "0:00", ":",  " :45",
                                   "24:01", "-5",  "-1:30", "- 5",  ":x", "1500:00"};
    for (const char* text : refused) {
        EXPECT_EQ(ParseDurationOrClock(text), 0) << '"' << text << '"';
    }
}

TEST(ParseTime, BareTimesSuffixesAndTwentyFourHourForms) {
    // Results are minutes since midnight plus one. Without a suffix, hours from 1:00 to 7:59 are
    // taken as afternoon, so 7:59 is 19 * 60 + 59 + 1 = 1200 while 8:00 stays at 481. Four digits
    // are read on the 24-hour clock, so 0030 is 31. A suffix does not change an hour past 12.
    const TextCase cases[] = {
        {"9", 541},       {"9:30", 571}, {"1:30", 811},   {"1:30am", 91},   {"12", 721},
        {"12a", 1},       {"12am", 1},   {"12:15am", 16}, {"12pm", 721},    {"12:30p", 751},
        {"7:59", 1200},   {"8:00", 481}, {"13:05", 786},  {"23:59", 1440},  {"0930", 571},
        {"930", 571},     {"1330", 811}, {"0030", 31},    {"0000", 1},      {"9:30x", 571},
        {"9:30 AM", 571}, {"9pm", 1261}, {"9:30P", 1291}, {"11pm", 1381},   {"5pm", 1021},
        {"1pm", 781},     {"4am", 241},  {"0:05", 1021},  {"13:00am", 781},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(ParseTime(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ParseTime, RefusesMinutesAloneBadSuffixesAndPastMidnight) {
    // A stray letter straight after the time is ignored, as in "9:30x" above, but not after an a
    // or p that began a suffix. 24:00 is refused here, though it is a valid duration.
    const char* const refused[] = {"30", "0:30", "9:30ax", "9:30 pmx", "24:00", "2400", "25"};
    for (const char* text : refused) {
        EXPECT_EQ(ParseTime(text), 0) << '"' << text << '"';
    }
}

// Text with no number at all would otherwise fall through to noon; a blank required field
// must read as unreadable.
TEST(ParseTime, RefusesTextWithoutATime) {
    for (const char* text : {"", "xyz", "p", "am", "0", "0:00"}) {
        EXPECT_EQ(ParseTime(text), 0) << '"' << text << '"';
    }
}

// A four-digit time is hhmm even when its number is a small count of hours elsewhere.
TEST(ParseTime, FourDigitFormBelowFiveMinutesIsNotHours) {
    EXPECT_EQ(ParseTime("0001"), 2);
    EXPECT_EQ(ParseTime("0004"), 5);
    EXPECT_EQ(ParseTime("0005"), 6);
}

// Today decides which year a date without one falls in, so it is fixed at 15 June 1989. It is a
// global and has to be cleared again for other tests.
class ParseDateTest : public ::testing::Test {
  protected:
    void SetUp() override { Today = DateToDayNumber(6, 15, 1989); }
    void TearDown() override { Today = 0; }
};

TEST_F(ParseDateTest, AcceptedDates) {
    // A date without a year is the next one from today on: 6/15 is today itself, and 6/14 has
    // passed and moves to 1990. Two-digit years from 80 up belong to the 1900s and those up to 68
    // to the 2000s.
    const struct {
        const char* text;
        DayNumber expected;
    } cases[] = {
        {"6/15", DateToDayNumber(6, 15, 1989)},       {"6/14", DateToDayNumber(6, 14, 1990)},
        {"12/31", DateToDayNumber(12, 31, 1989)},     {"2/29", 0},  // next February is 1990's
        {"6/15/89", DateToDayNumber(6, 15, 1989)},    {"1/1/80", 1},
        {"2/29/00", DateToDayNumber(2, 29, 2000)},    {"2/29/0", DateToDayNumber(2, 29, 2000)},
        {"2/29/80", DateToDayNumber(2, 29, 1980)},    {"12/31/68", kLastDay},
        {"1/1/2068", DateToDayNumber(1, 1, 2068)},    {"1/1/1980", 1},
        {" 6/ 15/ 89", DateToDayNumber(6, 15, 1989)}, {"6/15/89x", DateToDayNumber(6, 15, 1989)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDate(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(ParseDateTest, RefusedDates) {
    // Years 69 to 79 fit neither century, as the calendar runs from 1980 to 2068. A year of zero
    // counts only when its digit directly follows the slash, so "6/15/ 0" is refused although
    // "6/15/ 89" would pass.
    const char* const refused[] = {
        "",         "6",       "6-15",   "/1/90",   "0/1/90",  "13/1/90", "1/0/90",  "1/32/90",
        "2/30/90",  "2/29/01", "4/31",   "1/1/75",  "1/1/69",  "1/1/79",  "1/1/100", "1/1/1979",
        "1/1/2069", "6/15/",   "6/15/x", "6/15/-0", "6/15/ 0", "-6/15",   "x/15",    "6/x/89",
    };
    for (const char* text : refused) {
        EXPECT_EQ(ParseDate(text), 0) << '"' << text << '"';
    }
}

TEST(ParseWeekdayName, LettersAndNamePrefixes) {
    // The result is a mask with bit 0 for Sunday up to bit 6 for Saturday. T alone is Tuesday and
    // H is Thursday. Full names need three letters and may run on, as in "Mondays", so "we" is
    // nothing while the two-letter codes tu, th, su and sa are accepted.
    const TextCase cases[] = {
        {"Su", 1 << 0},
        {"m", 1 << 1},
        {"T", 1 << 2},
        {"w", 1 << 3},
        {"H", 1 << 4},
        {"f", 1 << 5},
        {"SA", 1 << 6},
        {"tu", 1 << 2},
        {"thurs", 1 << 4},
        {"wed", 1 << 3},
        {"saturday", 1 << 6},
        {"Mondays", 1 << 1},
        {"sun", 1 << 0},
        {"fri", 1 << 5},
        {"we", 0},
        {"s", 0},
        {"th", 1 << 4},
        {"thx", 0},
        {"", 0},
        {"x", 0},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(ParseWeekdayName(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Today is Wednesday 14 June 1989.
class ParseDayTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Today = DateToDayNumber(6, 14, 1989);
        // The offsets in the tests below only hold if this day is a Wednesday, counted from Sunday
        // as 0.
        ASSERT_EQ(Weekday(Today), 3);
    }
    void TearDown() override { Today = 0; }
};

TEST_F(ParseDayTextTest, WordsDatesAndWeekdays) {
    // A weekday name means the next such day after today, so "wed" on a Wednesday is 7 days off.
    // 6/13 was yesterday and therefore lies in 1990, 365 - 1 = 364 days ahead.
    const struct {
        const char* text;
        int offset;  // from today
    } cases[] = {
        {"today", 0}, {"TODAY", 0}, {"Tom", 1}, {"tomorrow", 1}, {"TOMORROWS", 1}, {"wed", 7},
        {"W", 7},     {"thu", 1},   {"t", 6},   {"Monday", 5},   {"6/20", 6},      {"6/13", 364},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDayText(c.text), Today + c.offset) << '"' << c.text << '"';
    }
}

TEST_F(ParseDayTextTest, RefusedText) {
    // "today" has to be written out exactly, while "tomorrow" is accepted from three letters on
    // and with extra ones at its end.
    for (const char* text : {"to", "tod", "todays", "", "we", "13/1/90", "next week"}) {
        EXPECT_EQ(ParseDayText(text), 0) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace ov
