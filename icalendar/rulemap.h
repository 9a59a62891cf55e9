#pragma once

#include <libical/ical.h>

#include <optional>

#include "exchange/calendar.h"
#include "foundation/types.h"

// iCalendar recurrence rules and the scheduler's, both ways, where the two have rules of the
// same meaning: every n days; weekly on weekdays every n weeks; monthly on days of the month
// or on 1st to 4th and last weekdays every n months; every n years on the first day's date.
namespace ov {

struct MappedRule {
    RuleFields rule;  // its last day is left to the caller (the rule's end or count)
    // The event's first day. The rule's first day lies before it when the rule's weeks or
    // months must be counted from the start of a week or month.
    DayNumber firstOccurrence = 0;
};

// The rule of an event that begins on `start`; nothing when the scheduler has none like it.
std::optional<MappedRule> MapRule(const icalrecurrencetype& recurrence, DayNumber start);

// The scheduler's rule as an iCalendar rule for an event whose first occurrence is `start`
// (a day the rule gives), without its end; nothing when iCalendar has no rule that gives the
// same days from `start` on (every n months from a first day whose weeks or days of the month
// fall on both sides of its day of the month).
std::optional<icalrecurrencetype> RecurrenceOf(const RuleFields& rule, DayNumber start);

}  // namespace ov
