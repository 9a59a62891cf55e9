#pragma once

#include <libical/ical.h>

#include <memory>
#include <optional>
#include <string>

// What the importer and the exporter share of the iCalendar library.
namespace ov {

struct IcalComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalComponent = std::unique_ptr<icalcomponent, IcalComponentFree>;

// The category that marks a completed event.
inline constexpr const char* kCompletedCategory = "COMPLETED";

// The scheduler's own planning of an event, which other calendars keep unread: a floating
// event (TRUE), the begin it prefers, its earliest begin and latest end ("07:00"), and, for a
// floating one, the local date and time it stood at when written ("20270104T103000").
inline constexpr const char* kFloatingProperty = "X-ORVANDEL-FLOATING";
inline constexpr const char* kPreferredBeginProperty = "X-ORVANDEL-PREFERRED-BEGIN";
inline constexpr const char* kEarliestBeginProperty = "X-ORVANDEL-EARLIEST-BEGIN";
inline constexpr const char* kLatestEndProperty = "X-ORVANDEL-LATEST-END";
inline constexpr const char* kPlacedProperty = "X-ORVANDEL-PLACED";

// Sets the library up once: its errors are reported to the caller instead of ending the
// process.
void PrepareIcal();

// The text with its control characters (line breaks, tabs) as spaces: a title is one line.
std::string OneLine(std::string text);

// The component and everything in it as iCalendar text.
std::string IcalText(icalcomponent* component);

// The first error that the library noted while it parsed the component or anything in it.
std::optional<std::string> FirstParseError(icalcomponent* component);

}  // namespace ov
