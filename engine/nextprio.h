#pragma once

#include "foundation/types.h"

// Stepping over the days on which a task occurs, and over the days of a weekday set.
namespace ov {

DayNumber NextOccurrenceAfter(Handle task, DayNumber day);
DayNumber PriorOccurrenceBefore(Handle task, DayNumber day);
DayNumber NextDayInWeekdaySet(int weekdaySet, DayNumber day);
DayNumber PreviousDayInWeekdaySet(int weekdaySet, DayNumber day);

}  // namespace ov
