/*
 * Loads a script into a queue of lines and turns the words of a line into values for the driver.
 * ReadScript keeps blank lines and comments in the queue, so a line must be tested with
 * IsBlankOrComment before it goes to SplitCommand, which counts on finding a word. The parsers
 * answer an unknown word with an empty optional and leave the reporting to the caller.
 */
#include "wsys/automation_script.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wsys::automation {
namespace {

// Scripts are small hand-written files; longer ones are cut.
constexpr std::size_t kMaxScriptBytes = 1 << 20;
// Counted in bytes, after a carriage return at the line's end has been taken off.
constexpr std::size_t kMaxLineBytes = 4096;

}  // namespace

// `problem` is written only when the result is empty; on success it keeps what it held.
std::optional<std::deque<std::string>> ReadScript(const std::string& path, std::string& problem) {
    if (path.empty()) {
        problem = "--automate needs the path of a script";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    // On Linux a directory can be opened as a stream, so opening alone does not prove a file. The
    // overload with an error code reports a failure as false and does not throw.
    if (!in || !std::filesystem::is_regular_file(path, error)) {
        problem = "cannot read the script " + path + ": " +
                  (in ? "it is not a file" : std::strerror(errno));
        return std::nullopt;
    }
    std::string text(kMaxScriptBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early; gcount tells how much came, and the zero
    // padding behind it is dropped.
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::deque<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        // The file is read as binary, so a line ended by "\r\n" still has its "\r" here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLineBytes) line.resize(kMaxLineBytes);
        lines.push_back(line);
    }
    return lines;
}

// A '#' starts a comment only as the first character after the blanks; later in a line it belongs
// to the command.
bool IsBlankOrComment(const std::string& line) {
    std::size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

// The line must hold a word: with none, substr would throw. "  click 10 20" gives "click" and "10
// 20"; a word alone gives an empty rest.
std::pair<std::string, std::string> SplitCommand(const std::string& line) {
    std::size_t begin = line.find_first_not_of(" \t");
    std::size_t end = line.find_first_of(" \t", begin);
    std::string verb =
        line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    std::string rest;
    if (end != std::string::npos) {
        std::size_t restBegin = line.find_first_not_of(" \t", end);
        if (restBegin != std::string::npos) rest = line.substr(restBegin);
    }
    return {verb, rest};
}

std::optional<ov::LocalTime> ParseTime(const std::string& text) {
    ov::LocalTime time;
    char dash1 = 0, dash2 = 0, colon = 0;
    std::istringstream in(text);
    in >> time.year >> dash1 >> time.month >> dash2 >> time.day >> time.hour >> colon >>
        time.minute;
    if (!in || dash1 != '-' || dash2 != '-' || colon != ':') return std::nullopt;
    // Seconds and hundredths are optional: a look at the next character decides whether to read
    // on.
    if (in.peek() == ':') {
        in.get();
        in >> time.second;
        if (in.peek() == '.') {
            in.get();
            in >> time.hundredths;
        }
    }
    bool valid = time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31 &&
                 time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 &&
                 time.second >= 0 && time.second < 60 && time.hundredths >= 0 &&
                 time.hundredths < 100;
    return valid ? std::optional(time) : std::nullopt;
}

std::optional<int> ParseNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used);
        // stoi stops at the first character that is no digit, so "12px" uses 2 of 4 characters and
        // is refused. Empty text and numbers too large for int throw and end as nothing too.
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<ov::BoxAnswer> ParseAnswer(const std::string& name) {
    if (name == "ok") return ov::BoxAnswer::Ok;
    if (name == "cancel") return ov::BoxAnswer::Cancel;
    if (name == "yes") return ov::BoxAnswer::Yes;
    if (name == "no") return ov::BoxAnswer::No;
    return std::nullopt;
}

// The wheel's two words are taken as well; the match is exact, capitals included.
std::optional<detail::MouseAction> ParseMouseAction(const std::string& name) {
    if (name == "down") return detail::MouseAction::Down;
    if (name == "up") return detail::MouseAction::Up;
    if (name == "move") return detail::MouseAction::Move;
    if (name == "doubleclick") return detail::MouseAction::DoubleClick;
    if (name == "wheelup") return detail::MouseAction::WheelUp;
    if (name == "wheeldown") return detail::MouseAction::WheelDown;
    return std::nullopt;
}

std::optional<ScrollAction> ParseScrollAction(const std::string& name) {
    if (name == "lineup") return ScrollAction::LineUp;
    if (name == "linedown") return ScrollAction::LineDown;
    if (name == "pageup") return ScrollAction::PageUp;
    if (name == "pagedown") return ScrollAction::PageDown;
    if (name == "drag") return ScrollAction::Drag;
    return std::nullopt;
}

}  // namespace wsys::automation
