#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of an iCalendar file (RFC 5545) as lines and components, read by us so that every
// file, whatever it holds, is read in time linear in its length, a piece at a time, and every
// message names its line: folded lines joined, each line taken apart into its name, its
// parameters and its value, components nested by their BEGIN and END lines. What the lines
// mean is the reader's.
namespace ov::ics {

struct Property {
    int line = 0;            // the line of the file it begins on
    std::string name;        // upper case
    std::string parameters;  // as written: from the first ';' to the colon before the value
    std::string value;       // as written, escapes and all

    // The value of the first parameter of that (upper-case) name, quotes taken off, a list
    // parted by commas; nothing when it has none. Read when asked for: a line may hold
    // thousands of parameters that nobody asks for.
    std::optional<std::string> ParameterValue(std::string_view wanted) const;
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

// Where the text comes from, read in pieces from its start: a file, or text in memory.
class TextSource {
  public:
    virtual ~TextSource() = default;
    // Up to `size` bytes of the text from where the last read ended; 0 at its end.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // Back to the start of the text; false when it cannot be read again.
    virtual bool Rewind() = 0;
};

class TextInMemory : public TextSource {
  public:
    explicit TextInMemory(std::string_view text) : text_(text) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    bool Rewind() override;

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The bounds of a file's structure.
inline constexpr int kMaxComponents = 20000;
inline constexpr int kMaxNesting = 16;
inline constexpr std::size_t kMaxTextBytes = 8u << 20;

// The components of a text's calendars (its VEVENTs, VTIMEZONEs, ...), one at a time and whole,
// in the order of the text, each checked on the way: that the text is made of iCalendar lines,
// that its components nest and end, that they lie in calendars, and that it is within the
// bounds.
class ComponentReader {
  public:
    explicit ComponentReader(TextSource& source);
    ~ComponentReader();
    ComponentReader(const ComponentReader&) = delete;
    ComponentReader& operator=(const ComponentReader&) = delete;

    // The next component; false at the end of the text, and when the file is to be refused.
    bool Next(Component& component);
    // Why the file is refused, naming the line; nothing while it is not.
    const std::optional<std::string>& Refusal() const { return refusal_; }

  private:
    bool Refuse(std::string why);

    class Lines;
    std::unique_ptr<Lines> lines_;
    std::vector<Component> open_;
    int components_ = 0;
    bool anyCalendar_ = false;
    bool ended_ = false;
    std::optional<std::string> refusal_;
};

// A value for a message: in quotes, its control characters as '?', cut after 60 characters.
std::string Quoted(std::string_view text);

// A TEXT value with its escapes (\\, \;, \,, \n) read.
std::string Unescaped(std::string_view value);
// The parts of a list value parted by commas; in a TEXT list, escaped commas part nothing.
std::vector<std::string> ListItems(std::string_view value, bool text = false);

}  // namespace ov::ics
