#include "exchange/calendar.h"

#include "store/records.h"

namespace ov {

ActivityValues AllDayValues(std::string title) {
    ActivityValues values;
    values.title = std::move(title);
    values.earliest = kDayStart;
    values.latestEnd = kDayEnd;
    return values;
}

bool IsAllDay(MinuteOfDay preferredBegin, int duration, MinuteOfDay earliest, MinuteOfDay latestEnd,
              std::uint8_t flags) {
    return (flags & FixedTime) == 0 && preferredBegin == 0 && duration == 0 &&
           earliest == kDayStart && latestEnd == kDayEnd;
}

}  // namespace ov
