/*
 * Splits iCalendar text into lines and hands out the components that stand directly in a calendar,
 * one per call of ComponentReader::Next, so that the whole text need not be in memory. Lines draws
 * pieces from a TextSource and joins folded lines, ParseLine takes each result apart, and Next
 * keeps the components still open on the stack open_ between calls. The first problem becomes a
 * lasting refusal. Property and component names are stored in upper case for the look-ups, while
 * property values stay as written, and Unescaped and ListItems decode them separately.
 */
#include "icalendar/contentlines.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace ov::ics {
namespace {

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Returns `at` itself when no name character stands there, which the callers take as a missing
// name.
std::size_t NameEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && IsNameCharacter(text[at]))
        ++at;
    return at;
}

// Reads the parameters that begin at `at` (at a ';' or the ':' before the value), calling
// `visit` with each name and value (quotes taken off, a list as written); moves `at` to the
// ':'. False when they are not well formed. A parameter without a value is passed over.
template <typename Visit>
bool ReadParameters(std::string_view text, std::size_t& at, Visit visit) {
    while (at < text.size() && text[at] == ';') {
        const std::size_t nameEnd = NameEnd(text, at + 1);
        if (nameEnd == at + 1) return false;
        const std::string_view name = text.substr(at + 1, nameEnd - at - 1);
        at = nameEnd;
        // No '=' follows the name, so `visit` is not called; the loop condition then looks at the
        // character after the name.
        if (at >= text.size() || text[at] != '=') continue;
        std::string value;
        // The step at the top passes the '=' the first time and a ',' after that. The value
        // x,"y;z" arrives as x,y;z because quotes protect the separators inside them.
        do {
            ++at;
            if (at < text.size() && text[at] == '"') {
                const std::size_t close = text.find('"', at + 1);
                if (close == std::string_view::npos) return false;
                value.append(text.substr(at + 1, close - at - 1));
                at = close + 1;
            } else {
                // A quote also stops an unquoted item. As it is none of the separators expected
                // next, a quote in the middle of an item makes the line ill-formed.
                const std::size_t end = text.find_first_of(";:,\"", at);
                if (end == std::string_view::npos) return false;
                value.append(text.substr(at, end - at));
                at = end;
            }
            if (at < text.size() && text[at] == ',') value.push_back(',');
        } while (at < text.size() && text[at] == ',');
        visit(name, std::move(value));
    }
    return at < text.size() && text[at] == ':';
}

// A line taken apart: its name, its parameters as written and its value. Nothing when it is
// not a content line.
std::optional<Property> ParseLine(std::string_view text) {
    Property property;
    std::size_t at = NameEnd(text, 0);
    if (at == 0) return std::nullopt;
    property.name = Upper(text.substr(0, at));
    const std::size_t parameters = at;
    // This pass checks the form and finds the colon before the value, stepping over colons in
    // quotes. X;P="a:b":c gives the name X, the parameters ;P="a:b" and the value c.
    if (!ReadParameters(text, at, [](std::string_view, std::string&&) {})) return std::nullopt;
    property.parameters.assign(text.substr(parameters, at - parameters));
    property.value.assign(text.substr(at + 1));
    return property;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Makes text from the file fit for a message: at most 60 bytes are shown, with control characters
// turned into question marks, and dots mark a cut.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 60;
    std::string shown(text.substr(0, kShown));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

namespace {

std::string LineText(int number) {
    return "line " + std::to_string(number);
}

}  // namespace

std::optional<std::string> Property::ParameterValue(std::string_view wanted) const {
    std::optional<std::string> found;
    std::size_t at = 0;
    // The stored parameters lack the colon that ended them, and ReadParameters needs it to find
    // the end of the last one.
    const std::string text = parameters + ":";
    ReadParameters(text, at, [&](std::string_view parameter, std::string&& itsValue) {
        // The first parameter of that name wins. `wanted` must be in upper case, since only the
        // parameter's own name is folded.
        if (!found && Upper(parameter) == wanted) found = std::move(itsValue);
    });
    return found;
}

// The pointer leads into `properties` and holds only until that vector is changed or destroyed.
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

std::size_t TextInMemory::Read(char* buffer, std::size_t size) {
    const std::size_t count = std::min(size, text_.size() - at_);
    std::copy_n(text_.data() + at_, count, buffer);
    at_ += count;
    return count;
}

bool TextInMemory::Rewind() {
    at_ = 0;
    return true;
}

// The lines of the text with the lines folded into them joined (a line that begins with a space
// or a tab continues the one before), read a piece at a time.
class ComponentReader::Lines {
  public:
    explicit Lines(TextSource& source) : source_(source) {}

    // The next line that is not empty, with the number of the line it begins on; false at the
    // end of the text, and when it cannot be read on (Problem() says why).
    bool Next(std::string& line, int& number) {
        for (;;) {
            if (!Physical(line)) return false;
            // Taken before the folded lines are joined, so messages name the line on which the
            // joined line begins.
            number = number_;
            // A UTF-8 byte order mark would otherwise become part of the first name.
            if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
            if (number == 1 && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
                problem_ = "line 1 continues a line, but no line comes before it";
                return false;
            }
            std::string more;
            // Only the one blank that marks the fold is dropped: "SUMMARY:ab" followed by " cd"
            // gives "SUMMARY:abcd", and a second blank would stay as text.
            while (Continues() && Physical(more))
                line.append(more, 1);
            // Joining also stops when reading fails, and a line that may be cut short must not be
            // passed on.
            if (problem_) return false;
            if (!line.empty()) return true;
        }
    }

    const std::optional<std::string>& Problem() const { return problem_; }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;

    // More of the text in the buffer; false at its end.
    bool Fill() {
        if (ended_) return false;
        // Dropping the bytes already used keeps the buffer small but shifts the rest to the front,
        // so positions taken before a call of Fill no longer hold.
        buffer_.erase(0, at_);
        at_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + kPiece);
        const std::size_t read = source_.Read(buffer_.data() + had, kPiece);
        buffer_.resize(had + read);
        total_ += read;
        if (read == 0) ended_ = true;
        if (buffer_.find('\0', had) != std::string::npos) problem_ = "it is not a text file";
        if (total_ > kMaxTextBytes) problem_ = "it is larger than 8 MiB";
        return read != 0 && !problem_;
    }

    // The next physical line, without its line break; false at the end of the text.
    bool Physical(std::string& line) {
        std::size_t searched = at_;  // a long line's bytes are searched once
        std::size_t end = 0;
        while ((end = buffer_.find('\n', searched)) == std::string::npos) {
            // Kept relative to at_, which Fill sets to 0. With at_ 100 and 65536 bytes in the
            // buffer, 65436 are searched already, and the search goes on at 65436.
            const std::size_t scanned = buffer_.size() - at_;
            if (!Fill()) break;
            searched = at_ + scanned;
        }
        // Bytes left over at the end of the text still form a line, so a last line without a line
        // break is not lost.
        if (problem_ || (at_ >= buffer_.size() && ended_)) return false;
        if (end == std::string::npos) end = buffer_.size();
        line.assign(buffer_, at_, end - at_);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // After a last line without a break this lies one past the buffer's end, which is why the
        // tests for the end use >=.
        at_ = end + 1;
        ++number_;
        return true;
    }

    // Looks at the next byte without taking it. The buffer may end exactly at a line break, so
    // another piece is fetched before deciding.
    bool Continues() {
        if (at_ >= buffer_.size() && !Fill()) return false;
        return at_ < buffer_.size() && (buffer_[at_] == ' ' || buffer_[at_] == '\t');
    }

    TextSource& source_;
    std::string buffer_;
    std::size_t at_ = 0;
    std::size_t total_ = 0;
    bool ended_ = false;
    int number_ = 0;
    std::optional<std::string> problem_;
};

ComponentReader::ComponentReader(TextSource& source) : lines_(std::make_unique<Lines>(source)) {}

// Defined here because destroying lines_ needs the complete type Lines, which only this source
// file has.
ComponentReader::~ComponentReader() = default;

bool ComponentReader::Refuse(std::string why) {
    refusal_ = std::move(why);
    return false;
}

// With an alarm in an event in a calendar, open_ grows to 3. The alarm's END leaves 2 and makes it
// a child of the event; the event's END leaves 1 and the event is handed out. The calendar stays
// open for the next call.
bool ComponentReader::Next(Component& component) {
    if (refusal_ || ended_) return false;
    std::string text;
    int number = 0;
    for (;;) {
        // The order matters: a reading problem is reported before the unended component it may
        // have caused, and a missing calendar comes last.
        if (!lines_->Next(text, number)) {
            if (lines_->Problem()) return Refuse(*lines_->Problem());
            ended_ = true;
            if (!open_.empty())
                return Refuse(LineText(open_.back().line) + ": the " + open_.back().name +
                              " begun there is not ended");
            if (!anyCalendar_) return Refuse("it is not an iCalendar file: it holds no calendar");
            return false;
        }
        std::optional<Property> property = ParseLine(text);
        if (!property)
            return Refuse(LineText(number) +
                          " is not an iCalendar line (a name, its parameters, a colon and a "
                          "value): " +
                          Quoted(text));
        const bool begins = property->name == "BEGIN";
        const std::string name =
            begins || property->name == "END" ? Upper(Trimmed(property->value)) : std::string();
        // Several calendars may follow one another, but nothing else may stand outside them. Past
        // this check an END finds open_ filled, so back() is valid below.
        if (open_.empty() && !(begins && name == "VCALENDAR")) {
            return Refuse(anyCalendar_ ? LineText(number) + " lies after the end of the calendar"
                                       : std::string("it is not an iCalendar file: it does not "
                                                     "begin with BEGIN:VCALENDAR"));
        }
        if (begins) {
            // Counts each BEGIN in the whole text, calendars and nested components included; it is
            // not reset between calls.
            if (++components_ > kMaxComponents)
                return Refuse("it holds more than " + std::to_string(kMaxComponents) +
                              " components");
            if (open_.size() >= kMaxNesting)
                return Refuse(LineText(number) + ": components are nested more than " +
                              std::to_string(kMaxNesting) + " deep");
            Component opened;
            opened.line = number;
            opened.name = name;
            open_.push_back(std::move(opened));
            anyCalendar_ = true;
        } else if (property->name == "END") {
            if (name != open_.back().name)
                return Refuse(LineText(number) + ": END:" + name + " where the " +
                              open_.back().name + " begun on line " +
                              std::to_string(open_.back().line) + " is not ended");
            Component ended = std::move(open_.back());
            open_.pop_back();
            // Tested after the pop: a size of 1 means that the component's parent is the calendar
            // itself.
            if (open_.size() == 1) {
                component = std::move(ended);
                return true;
            }
            // The calendar's own properties and components are not kept.
            if (open_.size() > 1) open_.back().children.push_back(std::move(ended));
        } else if (open_.size() > 1) {
            property->line = number;
            open_.back().properties.push_back(std::move(*property));
        }
    }
}

// Turns \n and \N into a line break and any other escaped character into itself, so \, gives a
// comma. A lone backslash at the end is kept.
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

// With `text` set, an escaped comma does not split and the items are unescaped: a\,b,c gives "a,b"
// and "c". Empty items are kept, so an empty value gives one empty item.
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
