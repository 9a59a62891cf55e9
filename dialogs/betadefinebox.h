#pragma once

#include "store/records.h"
#include "wsys/types.h"

// The recurrence dialog: a recurring activity's kind and interval, weekdays, days of the month
// (by date or by weekday) and its first and last day.
namespace ov {

// Edits the rule's kind, weekdays, interval, day set, first and last day. Returns 1 on OK with
// the rule changed, 2 on Cancel with the rule exactly as it was.
int OpenRecurrenceDialog(wsys::WindowHandle owner, RuleImage& rule);

}  // namespace ov
