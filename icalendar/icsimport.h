#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/calendar.h"
#include "foundation/types.h"

namespace ov::ics {
class TextSource;
}

// Reading an iCalendar file (RFC 5545) into the objects an import adds.
namespace ov {

// The largest file an import reads.
inline constexpr std::size_t kMaxCalendarBytes = 8u << 20;

// Reads the file's events into `plan` as of `today`, each under its UID: one-time events on
// their days, events whose rule the scheduler has as recurring activities, other recurring
// events as one-time activities over the coming year. What the scheduler has no use for (a
// description, a place, an unknown property, empty or not) is passed over; an event that
// cannot be kept is reported with its reason. Nothing, or the message that refuses the whole
// file: its structure is broken (not a calendar, a line that is no iCalendar line, a component
// not ended) or it is beyond the bounds of an import.
// The source is read twice, a piece at a time: first for the time zones and the UIDs, then for
// the events.
std::optional<std::string> ReadCalendar(ics::TextSource& source, DayNumber today, ImportPlan& plan);
std::optional<std::string> ReadCalendar(std::string_view text, DayNumber today, ImportPlan& plan);

}  // namespace ov
