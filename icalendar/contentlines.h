#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of an iCalendar file (RFC 5545) as lines and components, read by us so that every
// file, whatever it holds, is read in time linear in its length and every message names its
// line: folded lines joined, each line taken apart into its name, its parameters and its
// value, components nested by their BEGIN and END lines. What the lines mean is the reader's.
namespace ov::ics {

struct Parameter {
    std::string name;   // upper case
    std::string value;  // quotes taken off; a list stays parted by commas
};

struct Property {
    int line = 0;      // the line of the file it begins on
    std::string name;  // upper case
    std::vector<Parameter> parameters;
    std::string value;  // as written, escapes and all

    // The value of the first parameter of that (upper-case) name; nothing when it has none.
    std::optional<std::string_view> ParameterValue(std::string_view wanted) const;
};

struct Component {
    int line = 0;      // the line of its BEGIN
    std::string name;  // upper case
    std::vector<Property> properties;
    std::vector<Component> children;

    const Property* First(std::string_view wanted) const;
    std::vector<const Property*> All(std::string_view wanted) const;
    std::vector<const Component*> Children(std::string_view wanted) const;
};

// A component of one of the file's calendars (a VEVENT, a VTIMEZONE, ...), by where it lies in
// the text, so that the components can be read one at a time.
struct ComponentSpan {
    std::string name;  // upper case
    int line = 0;      // the line of its BEGIN
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string uid;          // its UID, unescaped; empty when it has none
    bool changesOne = false;  // it has a RECURRENCE-ID: it changes one occurrence of another
};

// The bounds of a file's structure.
inline constexpr int kMaxComponents = 20000;
inline constexpr int kMaxNesting = 16;

// Checks that the text is made of iCalendar lines, that its components nest and end, and
// that they lie in calendars, and lists the components of its calendars in order. Nothing,
// or why the file is refused, naming the line.
std::optional<std::string> ScanCalendars(std::string_view text, std::vector<ComponentSpan>& spans);

// The component at the span (which ScanCalendars has checked), with all it holds.
Component ReadComponent(std::string_view text, const ComponentSpan& span);

// A TEXT value with its escapes (\\, \;, \,, \n) read.
std::string Unescaped(std::string_view value);
// The parts of a list value parted by commas; in a TEXT list, escaped commas part nothing.
std::vector<std::string> ListItems(std::string_view value, bool text = false);

}  // namespace ov::ics
