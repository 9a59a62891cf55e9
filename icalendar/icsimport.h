#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// events as one-time activities over the coming year (or their first year). What the
// scheduler has no use for (a description, a place, an unknown property, empty or not) is
// passed over; an event that cannot be kept is reported with its reason. Nothing, or the
// message that refuses the whole file: its structure is broken (not a calendar, a line that is
// no iCalendar line, a component not ended) or it is beyond the bounds of an import.
std::optional<std::string> ReadCalendar(std::string_view text, DayNumber today, ImportPlan& plan);

// The UID of the first event, to-do or journal entry of the text (a calendar folder's file
// holds one object); empty when it has none, or the text is no calendar.
std::string UidOfObjectFile(std::string_view text);

// Where each object read goes as soon as it is read whole, so that a file of thousands of
// events is never held whole; false stops the reading.
using ObjectTaker = std::function<bool(ImportObject&& object)>;

// The same from a source read twice, a piece at a time (first its time zones and UIDs, then
// its events): the outcomes are kept, the objects given to `take`. Nothing also when `take`
// stopped the reading (its taker knows why); a refusal can come after objects were taken.
std::optional<std::string> ReadCalendar(ics::TextSource& source, DayNumber today,
                                        std::vector<ImportOutcome>& outcomes,
                                        const ObjectTaker& take);

}  // namespace ov
