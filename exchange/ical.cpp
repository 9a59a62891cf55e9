/*
 * Wraps the setup, line flattening and text output that the importer and the exporter both need.
 */
#include "exchange/ical.h"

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
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
}

std::string IcalText(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    std::string copy = text != nullptr ? text : "";
    // The _r form hands its buffer to the caller, so it is freed once copied.
    icalmemory_free_buffer(text);
    return copy;
}

}  // namespace ov
