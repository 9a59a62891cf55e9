/*
 * Checks on which days a task occurs under each kind of recurrence rule. A table pairs a rule with
 * a day and the expected answer. One task serves the whole table: SetRule writes each rule over
 * the task's own, then OccursOn is asked about the day. A rule without a kind must end the program
 * with an internal error.
 */
#include "foundation/dates.h"
#include "foundation/util.h"
#include "store/beta.h"
#include "store/records.h"
#include "tests/store/store_fixture.h"

namespace ov::test {
namespace {

struct Case {
    const char* name;
    RuleFields rule;
    DayNumber day;
    int occurs;
};

DayNumber Date(int month, int day, int year) {
    return DateToDayNumber(month, day, year);
}

// A weekday's bit is its number counted from Sunday as 0, so Monday is 2 and Friday is 32.
constexpr std::uint8_t kMonday = 1 << 1;
constexpr std::uint8_t kWednesday = 1 << 3;
constexpr std::uint8_t kFriday = 1 << 5;
constexpr std::uint8_t kSunday = 1 << 0;
// Day d has bit d - 1, so {15, 31} sets bits 14 and 30. Days must lie in 1..31, or the shift
// leaves the 32-bit set.
constexpr std::uint32_t DaysOfMonth(std::initializer_list<int> days) {
    std::uint32_t set = 0;
    for (int d : days)
        set |= 1u << (d - 1);
    return set;
}
// The k-th (1..4) weekday w of the month.
constexpr std::uint32_t Nth(int k, int weekday) {
    // Seven bits for each week: the first Monday, Nth(1, 1), is bit 1 and the fourth Sunday,
    // Nth(4, 0), is bit 21. The kByWeekdays mark tells such a set from one of plain month days.
    return kByWeekdays | 1u << ((k - 1) * 7 + weekday);
}

class OccursTest : public StoreTest {
  protected:
    void SetRule(Handle task, const RuleFields& rule) {
        // The record's TaskRef holds the handle of the task's rule. It is copied out, so the
        // record is unlocked again before the rule is locked.
        Handle handle = WithRecord(task, [](std::uint8_t* r) { return TaskRef(r); });
        WriteRuleFields(LockRule(handle), rule);
        UnlockRule(handle);
    }
};

using OccursDeathTest = OccursTest;

TEST_F(OccursTest, RulesOccurOnTheirDaysOnly) {
    const DayNumber w = 1003;  // a Wednesday
    const RuleFields every3{.kind = EveryNDays, .interval = 3, .firstDay = 1000};
    // The two weeks are counted in blocks of seven days from the first day, not in calendar weeks.
    // With w a Wednesday, w + 5 is the Monday of block 0, w + 7 and w + 12 fall in block 1, which
    // is skipped, and w + 14 and w + 19 in block 2.
    const RuleFields weekly2{
        .kind = Weekly, .weekdays = kMonday | kWednesday, .interval = 2, .firstDay = w};
    const RuleFields monthly15and31{
        .kind = Monthly, .daySet = DaysOfMonth({15, 31}), .firstDay = Date(1, 1, 2001)};
    // With kByWeekdays set, the weekdays field means the last such weekday of the month, while the
    // bits of daySet name the counted ones. Both parts hold at once: in August 2002 they give
    // Monday the 5th and Friday the 30th.
    const RuleFields firstMondayLastFriday{
        .kind = Monthly, .weekdays = kFriday, .daySet = Nth(1, 1), .firstDay = Date(1, 1, 2002)};
    // The day set holds only the mark, so the last Sunday alone counts. In February 2009 that is
    // also the fourth one, the 22nd; March has five Sundays, and there the 22nd and the 29th tell
    // this rule from fourthSunday.
    const RuleFields lastSunday{
        .kind = Monthly, .weekdays = kSunday, .daySet = kByWeekdays, .firstDay = Date(1, 1, 2009)};
    const RuleFields fourthSunday{
        .kind = Monthly, .daySet = Nth(4, 0), .firstDay = Date(1, 1, 2009)};
    // Whole months are counted from 20 January, not from the calendar month: 15 February is 0
    // months on and occurs, 15 March is 1 and does not, 15 April is 2 and does.
    const RuleFields every2Months{
        .kind = Monthly, .interval = 2, .daySet = DaysOfMonth({15}), .firstDay = Date(1, 20, 2003)};
    // In a year without 29 February the rule gives no day at all, neither the day before nor the
    // day after.
    const RuleFields leapDay{.kind = Annually, .firstDay = Date(2, 29, 1984)};
    const RuleFields every2Years{.kind = Annually, .interval = 2, .firstDay = Date(3, 10, 2000)};
    const RuleFields daily{.kind = EveryNDays, .firstDay = 1};
    const RuleFields dailyTo2000{.kind = EveryNDays, .firstDay = 1, .lastDay = 2000};
    // Without a first day the rule begins at Today, which the fixture sets to 1000, so 999 is too
    // early.
    const RuleFields fromToday{.kind = EveryNDays};
    const RuleFields zeroInterval{.kind = EveryNDays, .interval = 0, .firstDay = 1000};
    const Case cases[] = {
        {"every 3 days: first day", every3, 1000, 1},
        {"every 3 days: +3", every3, 1003, 1},
        {"every 3 days: +6", every3, 1006, 1},
        {"every 3 days: +1", every3, 1001, 0},
        {"every 3 days: before the first day", every3, 999, 0},
        {"every 2 weeks: first Wednesday", weekly2, w, 1},
        {"every 2 weeks: Monday of the first block", weekly2, DayNumber(w + 5), 1},
        {"every 2 weeks: Wednesday two weeks on", weekly2, DayNumber(w + 14), 1},
        {"every 2 weeks: Monday two weeks on", weekly2, DayNumber(w + 19), 1},
        {"every 2 weeks: Wednesday of the off week", weekly2, DayNumber(w + 7), 0},
        {"every 2 weeks: Monday of the off week", weekly2, DayNumber(w + 12), 0},
        {"every 2 weeks: Tuesday", weekly2, DayNumber(w + 13), 0},
        {"15th and 31st: 31 January", monthly15and31, Date(1, 31, 2001), 1},
        {"15th and 31st: 15 February", monthly15and31, Date(2, 15, 2001), 1},
        {"15th and 31st: 15 April", monthly15and31, Date(4, 15, 2001), 1},
        {"15th and 31st: no fallback to 30 April", monthly15and31, Date(4, 30, 2001), 0},
        {"last Friday: the 30th", firstMondayLastFriday, Date(8, 30, 2002), 1},
        {"last Friday: not the 23rd", firstMondayLastFriday, Date(8, 23, 2002), 0},
        {"last Friday: not the 2nd", firstMondayLastFriday, Date(8, 2, 2002), 0},
        {"1st Monday: the 5th", firstMondayLastFriday, Date(8, 5, 2002), 1},
        {"1st Monday: not the 12th", firstMondayLastFriday, Date(8, 12, 2002), 0},
        {"last Sunday of a 28-day February is the 22nd", lastSunday, Date(2, 22, 2009), 1},
        {"last Sunday of February: not the 15th", lastSunday, Date(2, 15, 2009), 0},
        {"4th Sunday of February: the 22nd", fourthSunday, Date(2, 22, 2009), 1},
        {"last Sunday of March: not the 4th one", lastSunday, Date(3, 22, 2009), 0},
        {"last Sunday of March: the 29th", lastSunday, Date(3, 29, 2009), 1},
        {"4th Sunday of March: not the 5th one", fourthSunday, Date(3, 29, 2009), 0},
        {"every 2 months: 0 whole months", every2Months, Date(2, 15, 2003), 1},
        {"every 2 months: 1 whole month", every2Months, Date(3, 15, 2003), 0},
        {"every 2 months: 2 whole months", every2Months, Date(4, 15, 2003), 1},
        {"every 2 months: 4 whole months", every2Months, Date(6, 15, 2003), 1},
        {"29 February: 1988", leapDay, Date(2, 29, 1988), 1},
        {"29 February: 1992", leapDay, Date(2, 29, 1992), 1},
        {"29 February: not 28 February 1989", leapDay, Date(2, 28, 1989), 0},
        {"29 February: not 1 March 1989", leapDay, Date(3, 1, 1989), 0},
        {"every 2 years: 2002", every2Years, Date(3, 10, 2002), 1},
        {"every 2 years: not 2001", every2Years, Date(3, 10, 2001), 0},
        {"no last day: up to 31 December 2068", daily, kLastDay, 1},
        {"last day: on it", dailyTo2000, 2000, 1},
        {"last day: after it", dailyTo2000, 2001, 0},
        {"no first day: from today", fromToday, kToday, 1},
        {"no first day: not before today", fromToday, kToday - 1, 0},
        {"stored interval 0 repeats like 1", zeroInterval, 1001, 1},
    };
    Handle task = NewTask("Walk");
    for (const Case& c : cases) {
        // Each rule replaces the one before it, so a row does not depend on the rows above.
        SetRule(task, c.rule);
        EXPECT_EQ(OccursOn(task, c.day), c.occurs) << c.name;
    }
}

TEST_F(OccursDeathTest, RuleWithoutAKindIsAFault) {
    Handle task = NewTask("Walk");
    SetRule(task, RuleFields{.kind = 0});
    EXPECT_INTERNAL_ERROR(OccursOn(task, 1000), "BETASCHE49");
}

}  // namespace
}  // namespace ov::test
