#include "foundation/dates.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/beta.h"
#include "store/records.h"

namespace ov {
namespace {

// A stored interval of 0 cannot be divided by; it repeats like 1.
bool EveryTime(std::uint16_t interval) {
    return interval <= 1;
}

bool MonthlyByWeekday(const std::uint8_t* rule, DayNumber day) {
    const CalendarDate date = DayNumberToDate(day);
    const int weekday = Weekday(day);
    const int week = WeekOfMonth(date.day);
    if (week <= 4 && (RuleDaySet(rule) & Bit32((week - 1) * 7 + weekday)) != 0) return true;
    // "last" is the last such weekday of the month, which may also be its 4th.
    return InLastWeekOfMonth(date.day, DaysInMonth(date.month, date.year)) &&
           (RuleWeekdays(rule) & WeekdayBit(weekday)) != 0;
}

bool MonthlyOccurs(const std::uint8_t* rule, DayNumber day) {
    const std::uint16_t interval = RuleInterval(rule);
    // Months are whole months from the first day: the 15th after a 20 January start is one
    // month later in March, not in February.
    if (!EveryTime(interval) && WholeMonthsBetween(RuleFirstDay(rule), day) % interval != 0) {
        return false;
    }
    if ((RuleDaySet(rule) & kByWeekdays) != 0) return MonthlyByWeekday(rule, day);
    return (RuleDaySet(rule) & Bit32(DayNumberToDate(day).day - 1)) != 0;
}

bool AnnualOccurs(const std::uint8_t* rule, DayNumber day) {
    const CalendarDate date = DayNumberToDate(day);
    const CalendarDate first = DayNumberToDate(RuleFirstDay(rule));
    if (date.month != first.month || date.day != first.day) return false;
    const std::uint16_t interval = RuleInterval(rule);
    return EveryTime(interval) || (date.year - first.year) % interval == 0;
}

bool RuleOccursOn(const std::uint8_t* rule, DayNumber day) {
    const DayNumber last = RuleLastDay(rule) != 0 ? RuleLastDay(rule) : kLastDay;
    const DayNumber first = RuleFirstDay(rule) != 0 ? RuleFirstDay(rule) : Today;
    if (day < first || day > last) return false;
    const std::uint16_t interval = RuleInterval(rule);
    const auto sinceFirst = static_cast<std::uint16_t>(day - RuleFirstDay(rule));
    const std::uint8_t kind = RuleKindOf(rule);
    if ((kind & EveryNDays) != 0) return EveryTime(interval) || sinceFirst % interval == 0;
    if ((kind & Weekly) != 0) {
        // Weeks are seven-day blocks counted from the first day, not calendar weeks.
        return (RuleWeekdays(rule) & WeekdayBit(Weekday(day))) != 0 &&
               (EveryTime(interval) || (sinceFirst / 7) % interval == 0);
    }
    if ((kind & Monthly) != 0) return MonthlyOccurs(rule, day);
    if ((kind & Annually) != 0) return AnnualOccurs(rule, day);
    InternalError(modules::kBetasche, 49);
}

}  // namespace

bool OccursOn(Handle task, DayNumber day) {
    const Handle rule = TaskRef(LockRecord(task));
    const bool occurs = RuleOccursOn(LockRule(rule), day);
    UnlockRule(rule);
    UnlockRecord(task);
    return occurs;
}

}  // namespace ov
