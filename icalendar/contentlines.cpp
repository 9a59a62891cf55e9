#include "icalendar/contentlines.h"

#include <cctype>

namespace ov::ics {
namespace {

// One line of the file with the lines folded into it joined: a line that begins with a space
// or a tab continues the one before.
struct LogicalLine {
    int number = 0;
    std::string_view text;
};

class LineReader {
  public:
    LineReader(std::string_view text, std::size_t at, int number)
        : text_(text), at_(at), number_(number) {}

    // The next line that is not empty; false at the end of the text.
    bool Next(LogicalLine& line) {
        for (;;) {
            if (at_ >= text_.size()) return false;
            line.number = number_;
            start_ = at_;
            std::string_view first = Physical();
            if (!Continues()) {
                if (first.empty()) continue;
                line.text = first;
                return true;
            }
            joined_.assign(first);
            while (Continues())
                joined_.append(Physical().substr(1));
            line.text = joined_;
            return true;
        }
    }

    // Where the last line read begins, and where the line after it begins.
    std::size_t Start() const { return start_; }
    std::size_t Offset() const { return at_; }

  private:
    // The physical line at the reading place, without its line break; the place moves past it.
    std::string_view Physical() {
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at_ = end + 1;
        ++number_;
        return line;
    }

    bool Continues() const {
        return at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t');
    }

    std::string_view text_;
    std::size_t at_;
    std::size_t start_ = 0;
    int number_;
    std::string joined_;
};

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::size_t NameEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && IsNameCharacter(text[at]))
        ++at;
    return at;
}

// A line taken apart: its name, its parameters (when asked for) and its value. Nothing when it
// is not a content line. A parameter without a value is passed over.
std::optional<Property> ParseLine(std::string_view text, bool withParameters) {
    Property property;
    std::size_t at = NameEnd(text, 0);
    if (at == 0) return std::nullopt;
    property.name = Upper(text.substr(0, at));
    while (at < text.size() && text[at] == ';') {
        const std::size_t nameEnd = NameEnd(text, at + 1);
        if (nameEnd == at + 1) return std::nullopt;
        ics::Parameter parameter{withParameters ? Upper(text.substr(at + 1, nameEnd - at - 1)) : "",
                                 ""};
        at = nameEnd;
        if (at < text.size() && text[at] == '=') {
            do {
                ++at;
                std::size_t valueEnd = at;
                if (at < text.size() && text[at] == '"') {
                    valueEnd = text.find('"', at + 1);
                    if (valueEnd == std::string_view::npos) return std::nullopt;
                    if (withParameters)
                        parameter.value.append(text.substr(at + 1, valueEnd - at - 1));
                    at = valueEnd + 1;
                } else {
                    valueEnd = text.find_first_of(";:,\"", at);
                    if (valueEnd == std::string_view::npos) return std::nullopt;
                    if (withParameters) parameter.value.append(text.substr(at, valueEnd - at));
                    at = valueEnd;
                }
                if (at < text.size() && text[at] == ',' && withParameters)
                    parameter.value.push_back(',');
            } while (at < text.size() && text[at] == ',');
            if (withParameters) property.parameters.push_back(std::move(parameter));
        }
    }
    if (at >= text.size() || text[at] != ':') return std::nullopt;
    property.value.assign(text.substr(at + 1));
    return property;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 60;
    std::string shown(text.substr(0, kShown));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

std::string LineText(int number) {
    return "line " + std::to_string(number);
}

}  // namespace

std::optional<std::string_view> Property::ParameterValue(std::string_view wanted) const {
    for (const ics::Parameter& parameter : parameters) {
        if (parameter.name == wanted) return parameter.value;
    }
    return std::nullopt;
}

const Property* Component::First(std::string_view wanted) const {
    for (const Property& property : properties) {
        if (property.name == wanted) return &property;
    }
    return nullptr;
}

std::vector<const Property*> Component::All(std::string_view wanted) const {
    std::vector<const Property*> all;
    for (const Property& property : properties) {
        if (property.name == wanted) all.push_back(&property);
    }
    return all;
}

std::vector<const Component*> Component::Children(std::string_view wanted) const {
    std::vector<const Component*> all;
    for (const Component& child : children) {
        if (child.name == wanted) all.push_back(&child);
    }
    return all;
}

std::optional<std::string> ScanCalendars(std::string_view text, std::vector<ComponentSpan>& spans) {
    struct Open {
        std::string name;
        int line;
    };
    std::vector<Open> open;
    LineReader reader(text, 0, 1);
    LogicalLine line;
    int components = 0;
    bool anyCalendar = false;
    if (!text.empty() && (text[0] == ' ' || text[0] == '\t'))
        return "line 1 continues a line, but no line comes before it";
    while (reader.Next(line)) {
        std::optional<Property> property = ParseLine(line.text, false);
        if (!property)
            return LineText(line.number) +
                   " is not an iCalendar line (a name, its parameters, a colon and a value): " +
                   Quoted(line.text);
        const bool begins = property->name == "BEGIN";
        const bool ends = property->name == "END";
        const std::string name = Upper(Trimmed(property->value));
        if (open.empty() && !(begins && name == "VCALENDAR")) {
            return anyCalendar ? LineText(line.number) + " lies after the end of the calendar"
                               : std::string(
                                     "it is not an iCalendar file: it does not begin "
                                     "with BEGIN:VCALENDAR");
        }
        if (begins) {
            if (++components > kMaxComponents)
                return "it holds more than " + std::to_string(kMaxComponents) + " components";
            if (open.size() >= kMaxNesting)
                return LineText(line.number) + ": components are nested more than " +
                       std::to_string(kMaxNesting) + " deep";
            if (open.size() == 1) {
                ComponentSpan span;
                span.name = name;
                span.line = line.number;
                span.begin = reader.Start();
                spans.push_back(std::move(span));
            }
            open.push_back({name, line.number});
            anyCalendar = true;
            continue;
        }
        if (ends) {
            if (name != open.back().name)
                return LineText(line.number) + ": END:" + name + " where the " + open.back().name +
                       " begun on line " + std::to_string(open.back().line) + " is not ended";
            open.pop_back();
            if (open.size() == 1) spans.back().end = reader.Offset();
            continue;
        }
        if (open.size() == 2 && property->name == "UID")
            spans.back().uid = Unescaped(property->value);
        if (open.size() == 2 && property->name == "RECURRENCE-ID") spans.back().changesOne = true;
    }
    if (!open.empty())
        return LineText(open.back().line) + ": the " + open.back().name +
               " begun there is not ended";
    if (!anyCalendar) return "it is not an iCalendar file: it holds no calendar";
    return std::nullopt;
}

Component ReadComponent(std::string_view text, const ComponentSpan& span) {
    std::vector<Component> open;
    LineReader reader(text.substr(span.begin, span.end - span.begin), 0, span.line);
    LogicalLine line;
    while (reader.Next(line)) {
        std::optional<Property> property = ParseLine(line.text, true);
        if (!property) continue;  // ScanCalendars let none such through
        if (property->name == "BEGIN") {
            Component component;
            component.line = line.number;
            component.name = Upper(Trimmed(property->value));
            open.push_back(std::move(component));
        } else if (property->name == "END") {
            Component component = std::move(open.back());
            open.pop_back();
            if (open.empty()) return component;
            open.back().children.push_back(std::move(component));
        } else if (!open.empty()) {
            property->line = line.number;
            open.back().properties.push_back(std::move(*property));
        }
    }
    return {};
}

std::string Unescaped(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text.push_back(value[i]);
            continue;
        }
        const char next = value[++i];
        text.push_back(next == 'n' || next == 'N' ? '\n' : next);
    }
    return text;
}

std::vector<std::string> ListItems(std::string_view value, bool text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (text && i < value.size() && value[i] == '\\') {
            ++i;
            continue;
        }
        if (i < value.size() && value[i] != ',') continue;
        std::string_view item = value.substr(start, i - start);
        items.push_back(text ? Unescaped(item) : std::string(item));
        start = i + 1;
    }
    return items;
}

}  // namespace ov::ics
