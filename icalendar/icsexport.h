#pragma once

#include <string>
#include <vector>

#include "exchange/calendar.h"
#include "foundation/types.h"

// Writing calendar objects as an iCalendar file (RFC 5545).
namespace ov {

// The objects as an iCalendar file, in the system's local time: each one-time event as a
// VEVENT, each recurring activity as one VEVENT with its RRULE (or, where iCalendar has no rule
// like it, its RDATEs over the exported days), an EXDATE for each cancelled occurrence and a
// VEVENT with a RECURRENCE-ID for each occurrence that differs or stands elsewhere. `first` is
// the first day exported.
std::string WriteCalendar(const std::vector<CalendarObject>& objects, DayNumber first);

}  // namespace ov
