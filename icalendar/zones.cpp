#include "icalendar/zones.h"

#include "icalendar/ical.h"

namespace ov::ics {
namespace {

// Longer values than these are no zone rule's: the definition is not read.
constexpr std::size_t kMaxRuleValue = 256;
constexpr std::size_t kMaxDatesValue = 16384;  // the RDATE of zones with changes year by year

bool IsRuleText(std::string_view value, std::size_t limit) {
    if (value.empty() || value.size() > limit) return false;
    for (char c : value) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                             (c >= 'a' && c <= 'z') || c == ';' || c == '=' || c == ',' ||
                             c == '+' || c == '-' || c == ':';
        if (!allowed) return false;
    }
    return true;
}

// The definition in text that holds only what a zone's changes are made of, each value
// checked, so that the library reads nothing else of the file.
std::optional<std::string> DefinitionText(const Component& definition) {
    std::string text = "BEGIN:VTIMEZONE\r\nTZID:Z\r\n";
    for (const Component& part : definition.children) {
        if (part.name != "STANDARD" && part.name != "DAYLIGHT") continue;
        text += "BEGIN:" + part.name + "\r\n";
        for (const Property& property : part.properties) {
            const bool dates = property.name == "RDATE";
            if (property.name != "DTSTART" && property.name != "TZOFFSETFROM" &&
                property.name != "TZOFFSETTO" && property.name != "RRULE" && !dates)
                continue;
            if (!IsRuleText(property.value, dates ? kMaxDatesValue : kMaxRuleValue))
                return std::nullopt;
            text += property.name + ":" + property.value + "\r\n";
        }
        text += "END:" + part.name + "\r\n";
    }
    return text + "END:VTIMEZONE\r\n";
}

// A name of the time zone database: "Area/Location" and the like.
bool IsZoneName(std::string_view name) {
    if (name.empty() || name.size() > kMaxRuleValue || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                             (c >= 'a' && c <= 'z') || c == '/' || c == '_' || c == '+' ||
                             c == '-' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

FileZones::~FileZones() {
    for (auto& [name, zone] : own_)
        icaltimezone_free(zone, 1);
}

void FileZones::Add(const Component& definition) {
    const Property* tzid = definition.First("TZID");
    if (tzid == nullptr || own_.count(tzid->value) != 0) return;
    std::optional<std::string> text = DefinitionText(definition);
    if (!text) return;
    PrepareIcal();
    IcalComponent parsed(icalparser_parse_string(text->c_str()));
    if (!parsed || FirstParseError(parsed.get())) return;
    icaltimezone* zone = icaltimezone_new();
    if (icaltimezone_set_component(zone, parsed.get()) == 0) {
        icaltimezone_free(zone, 1);
        return;
    }
    parsed.release();  // the zone owns it now
    own_.emplace(tzid->value, zone);
}

icaltimezone* FileZones::Find(std::string_view tzid) const {
    if (auto found = own_.find(tzid); found != own_.end()) return found->second;
    if (!IsZoneName(tzid)) return nullptr;
    const std::string name(tzid);
    if (icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str())) return zone;
    // Zones named after the database with a prefix of their own ("/freeassociation.../Tzfile/...")
    return icaltimezone_get_builtin_timezone_from_tzid(name.c_str());
}

}  // namespace ov::ics
