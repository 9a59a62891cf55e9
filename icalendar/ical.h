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
