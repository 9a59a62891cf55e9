/*
 * Wraps libical's process-wide error switch, its allocated text and its error properties, so that
 * callers deal in plain strings and optionals.
 */
#include "icalendar/ical.h"

namespace ov {

void PrepareIcal() {
    static const bool prepared = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)prepared;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and they
        // would become spaces too.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
}

std::string IcalText(icalcomponent* component) {
    // The _r variant hands over a buffer the caller must free, hence the copy first.
    char* text = icalcomponent_as_ical_string_r(component);
    std::string copy = text != nullptr ? text : "";
    icalmemory_free_buffer(text);
    return copy;
}

std::optional<std::string> FirstParseError(icalcomponent* component) {
    if (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY))
        return icalproperty_get_xlicerror(error);
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         inner != nullptr;
         inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        // Depth first: a component's own error comes before those nested in it.
        if (auto error = FirstParseError(inner)) return error;
    }
    return std::nullopt;
}

}  // namespace ov
