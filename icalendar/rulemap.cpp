#include "icalendar/rulemap.h"

#include <algorithm>
#include <vector>

#include "foundation/dates.h"
#include "store/records.h"

namespace ov {
namespace {

// The largest intervals the recurrence dialog offers, kind by kind.
constexpr int kMaxDayOrWeekInterval = 999;
constexpr int kMaxMonthInterval = 99;
constexpr int kMaxYearInterval = 9;
constexpr int kPositionsBeforeLast = 4;  // "1st" to "4th"

template <std::size_t N>
std::vector<short> Values(const short (&list)[N]) {
    std::vector<short> values;
    for (short value : list) {
        if (value == ICAL_RECURRENCE_ARRAY_MAX) break;
        values.push_back(value);
    }
    return values;
}

template <std::size_t N>
bool Given(const short (&list)[N]) {
    return list[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

int WeekdayOf(short byDay) {
    return static_cast<int>(icalrecurrencetype_day_day_of_week(byDay)) - ICAL_SUNDAY_WEEKDAY;
}

// The weekday set of BYDAY values without positions; nothing when one has a position.
std::optional<std::uint8_t> PlainWeekdays(const std::vector<short>& byDay) {
    std::uint8_t set = 0;
    for (short value : byDay) {
        if (icalrecurrencetype_day_position(value) != 0) return std::nullopt;
        set = static_cast<std::uint8_t>(set | WeekdayBit(WeekdayOf(value)));
    }
    return set;
}

std::optional<MappedRule> Daily(const icalrecurrencetype& r, DayNumber start) {
    if (Given(r.by_month) || Given(r.by_month_day)) return std::nullopt;
    MappedRule mapped{{EveryNDays, 0, static_cast<std::uint16_t>(r.interval), 0, start, 0}, start};
    if (!Given(r.by_day))
        return r.interval <= kMaxDayOrWeekInterval ? std::optional(mapped) : std::nullopt;
    // Every day on some weekdays is a weekly rule.
    std::optional<std::uint8_t> weekdays = PlainWeekdays(Values(r.by_day));
    if (!weekdays || r.interval != 1) return std::nullopt;
    mapped.rule.kind = Weekly;
    mapped.rule.weekdays = *weekdays;
    return mapped;
}

std::optional<MappedRule> WeeklyRule(const icalrecurrencetype& r, DayNumber start) {
    if (Given(r.by_month) || Given(r.by_month_day) || r.interval > kMaxDayOrWeekInterval)
        return std::nullopt;
    std::optional<std::uint8_t> weekdays =
        Given(r.by_day) ? PlainWeekdays(Values(r.by_day))
                        : std::optional<std::uint8_t>(WeekdayBit(Weekday(start)));
    if (!weekdays) return std::nullopt;
    // Every n weeks counts weeks from the week's first day (WKST, Monday unless given); the
    // scheduler counts seven-day blocks from the rule's first day.
    int weekStart = r.week_start == ICAL_NO_WEEKDAY ? 1 : r.week_start - ICAL_SUNDAY_WEEKDAY;
    int intoWeek = (Weekday(start) - weekStart + 7) % 7;
    DayNumber first = r.interval == 1 ? start : static_cast<DayNumber>(start - intoWeek);
    if (first == 0) return std::nullopt;
    return MappedRule{{Weekly, *weekdays, static_cast<std::uint16_t>(r.interval), 0, first, 0},
                      start};
}

// The monthly day set (and the "last" weekdays) of BYDAY values.
std::optional<MappedRule> MonthlyByWeekdays(const std::vector<short>& byDay, MappedRule mapped) {
    mapped.rule.daySet = kByWeekdays;
    for (short value : byDay) {
        int weekday = WeekdayOf(value);
        int position = icalrecurrencetype_day_position(value);
        // Every such weekday of the month: the 1st to 4th, and the last for a fifth.
        if (position == 0) {
            for (int k = 1; k <= kPositionsBeforeLast; ++k)
                mapped.rule.daySet |= Bit32((k - 1) * 7 + weekday);
        } else if (position >= 1 && position <= kPositionsBeforeLast) {
            mapped.rule.daySet |= Bit32((position - 1) * 7 + weekday);
        } else if (position != -1) {
            return std::nullopt;
        }
        if (position == 0 || position == -1)
            mapped.rule.weekdays =
                static_cast<std::uint8_t>(mapped.rule.weekdays | WeekdayBit(weekday));
    }
    return mapped;
}

std::optional<MappedRule> MonthlyRule(const icalrecurrencetype& r, DayNumber start) {
    if (Given(r.by_month) || (Given(r.by_month_day) && Given(r.by_day)) ||
        r.interval > kMaxMonthInterval)
        return std::nullopt;
    CalendarDate date = DayNumberToDate(start);
    // Every n months counts calendar months; the scheduler counts whole months from the rule's
    // first day, which are calendar months when that day is the 1st.
    DayNumber first = r.interval == 1 ? start : DateToDayNumber(date.month, 1, date.year);
    MappedRule mapped{{Monthly, 0, static_cast<std::uint16_t>(r.interval), 0, first, 0}, start};
    if (Given(r.by_day)) return MonthlyByWeekdays(Values(r.by_day), mapped);
    if (!Given(r.by_month_day)) {
        mapped.rule.daySet = Bit32(date.day - 1);
        return mapped;
    }
    for (short day : Values(r.by_month_day)) {
        if (day < 1 || day > 31) return std::nullopt;  // counted from the month's end
        mapped.rule.daySet |= Bit32(day - 1);
    }
    return mapped;
}

std::optional<MappedRule> YearlyRule(const icalrecurrencetype& r, DayNumber start) {
    CalendarDate date = DayNumberToDate(start);
    std::vector<short> months = Values(r.by_month);
    std::vector<short> days = Values(r.by_month_day);
    bool onStartDate = (months.empty() || (months.size() == 1 && months[0] == date.month)) &&
                       (days.empty() || (days.size() == 1 && days[0] == date.day));
    if (!onStartDate || Given(r.by_day) || r.interval > kMaxYearInterval) return std::nullopt;
    return MappedRule{{Annually, 0, static_cast<std::uint16_t>(r.interval), 0, start, 0}, start};
}

// A BYDAY value as the library holds it: the position times 8 plus the weekday (1 Sunday),
// negative when counted from the end.
short ByDay(int weekday, int position) {
    const int magnitude = (position < 0 ? -position : position) * 8 + weekday + ICAL_SUNDAY_WEEKDAY;
    return static_cast<short>(position < 0 ? -magnitude : magnitude);
}

template <std::size_t N>
void Append(short (&list)[N], short value) {
    for (short& slot : list) {
        if (slot == ICAL_RECURRENCE_ARRAY_MAX) {
            slot = value;
            return;
        }
    }
}

// Every n months counts calendar months; the scheduler counts whole months from its rule's
// first day, which are calendar months for the days of the month from that day's on, and one
// fewer before it. The rule maps when all its days fall on one side.
bool MonthsCountAlike(const RuleFields& rule) {
    if (rule.interval == 1) return true;
    if (rule.firstDay == 0) return false;
    const int from = DayNumberToDate(rule.firstDay).day;
    int lowest = 31;
    int highest = 1;
    if ((rule.daySet & kByWeekdays) == 0) {
        for (int day = 1; day <= 31; ++day) {
            if ((rule.daySet & Bit32(day - 1)) == 0) continue;
            lowest = std::min(lowest, day);
            highest = std::max(highest, day);
        }
    } else {
        for (int k = 1; k <= kPositionsBeforeLast; ++k) {
            for (int weekday = 0; weekday < 7; ++weekday) {
                if ((rule.daySet & Bit32((k - 1) * 7 + weekday)) == 0) continue;
                lowest = std::min(lowest, 7 * k - 6);
                highest = std::max(highest, 7 * k);
            }
        }
        if (rule.weekdays != 0) {
            lowest = std::min(lowest, 22);  // the last such weekday: the 22nd to the 31st
            highest = 31;
        }
    }
    return lowest >= from || highest < from;
}

}  // namespace

std::optional<icalrecurrencetype> RecurrenceOf(const RuleFields& rule, DayNumber start) {
    icalrecurrencetype r;
    icalrecurrencetype_clear(&r);
    r.interval = static_cast<short>(rule.interval);
    switch (rule.kind) {
        case EveryNDays:
            r.freq = ICAL_DAILY_RECURRENCE;
            return r;
        case Weekly:
            r.freq = ICAL_WEEKLY_RECURRENCE;
            for (int weekday = 0; weekday < 7; ++weekday) {
                if ((rule.weekdays & WeekdayBit(weekday)) != 0) Append(r.by_day, ByDay(weekday, 0));
            }
            // The scheduler's weeks are seven days from its rule's first day.
            if (rule.interval > 1)
                r.week_start = static_cast<icalrecurrencetype_weekday>(Weekday(rule.firstDay) +
                                                                       ICAL_SUNDAY_WEEKDAY);
            return r;
        case Monthly:
            if (!MonthsCountAlike(rule)) return std::nullopt;
            r.freq = ICAL_MONTHLY_RECURRENCE;
            if ((rule.daySet & kByWeekdays) == 0) {
                for (int day = 1; day <= 31; ++day) {
                    if ((rule.daySet & Bit32(day - 1)) != 0)
                        Append(r.by_month_day, static_cast<short>(day));
                }
                return r;
            }
            for (int k = 1; k <= kPositionsBeforeLast; ++k) {
                for (int weekday = 0; weekday < 7; ++weekday) {
                    if ((rule.daySet & Bit32((k - 1) * 7 + weekday)) != 0)
                        Append(r.by_day, ByDay(weekday, k));
                }
            }
            for (int weekday = 0; weekday < 7; ++weekday) {
                if ((rule.weekdays & WeekdayBit(weekday)) != 0)
                    Append(r.by_day, ByDay(weekday, -1));
            }
            return r;
        case Annually:
            if (rule.firstDay == 0) return std::nullopt;
            (void)start;
            r.freq = ICAL_YEARLY_RECURRENCE;
            return r;
        default:
            return std::nullopt;
    }
}

std::optional<MappedRule> MapRule(const icalrecurrencetype& r, DayNumber start) {
    if (Given(r.by_second) || Given(r.by_minute) || Given(r.by_hour) || Given(r.by_year_day) ||
        Given(r.by_week_no) || Given(r.by_set_pos) || (r.rscale != nullptr && *r.rscale != '\0') ||
        r.interval < 1)
        return std::nullopt;
    switch (r.freq) {
        case ICAL_DAILY_RECURRENCE:
            return Daily(r, start);
        case ICAL_WEEKLY_RECURRENCE:
            return WeeklyRule(r, start);
        case ICAL_MONTHLY_RECURRENCE:
            return MonthlyRule(r, start);
        case ICAL_YEARLY_RECURRENCE:
            return YearlyRule(r, start);
        default:
            return std::nullopt;
    }
}

}  // namespace ov
