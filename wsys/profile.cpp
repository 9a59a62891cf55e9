/*
 * Looks up and changes single entries of an INI file by working on its whole text. Every call
 * reads the file again, splits it into lines and searches them; only the path override lasts
 * between calls. A write replaces or inserts one entry, keeps the other lines in order and then
 * replaces the file. A missing file counts as empty, while an unreadable or oversized one stops
 * the write, so that its contents are not lost.
 */
#include "wsys/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "foundation/atomicfile.h"
#include "foundation/filedescriptor.h"

namespace wsys {
namespace {

namespace fs = std::filesystem;

// The profile is a small hand-edited file. A larger one is refused whole: cut short, it would
// lose its tail when written back.
constexpr std::size_t kMaxProfileBytes = 1024 * 1024;

std::string pathOverride;

std::string Trim(const std::string& text) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    auto begin = std::find_if(text.begin(), text.end(), notSpace);
    // The reverse search's base() is the position just after the last non-blank. In text that is
    // all blank, begin lands at the end and end at the beginning, which the comparison below turns
    // into an empty string.
    auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes must be compared first, since this form of std::equal reads as many characters of
    // b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The whole profile (empty when there is none), or nothing when it is there but cannot be read
// whole.
std::optional<std::string> ReadProfile() {
    // O_NONBLOCK keeps the open from hanging when the path names a FIFO without a writer.
    ov::FileDescriptor file(open(ProfilePath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // Only a file that does not exist counts as empty. Treating another error that way would let
    // WriteProfileString replace a file it had not read.
    if (file.get() < 0) return errno == ENOENT ? std::optional(std::string()) : std::nullopt;
    // One byte more than the limit, so that a file of exactly 1048576 bytes passes while a larger
    // one shows itself by filling the extra byte.
    std::string text(kMaxProfileBytes + 1, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t got = read(file.get(), text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (done > kMaxProfileBytes) return std::nullopt;
    text.resize(done);
    return text;
}

// Blank lines are kept, but a final line break adds no empty line: "a\r\n\nb\n" gives "a", "" and
// "b". The '\r' is dropped, so a file with CRLF endings is written back with plain '\n'.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Blanks inside the brackets are trimmed too: " [ Fonts ] " names "Fonts". "[]" gives an empty
// name, which is still a header and so ends the section before it.
std::optional<std::string> SectionName(const std::string& line) {
    std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return std::nullopt;
    return Trim(trimmed.substr(1, trimmed.size() - 2));
}

// The key of a "key=value" line, or nothing for comments and other lines.
std::optional<std::string> KeyOf(const std::string& line) {
    std::string trimmed = Trim(line);
    std::size_t equals = trimmed.find('=');
    if (trimmed.empty() || trimmed[0] == ';' || equals == std::string::npos) return std::nullopt;
    return Trim(trimmed.substr(0, equals));
}

struct Location {
    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> keyLine;
    std::size_t sectionEnd = 0;  // the line after the section's last key line
};

// The first section of the name wins, and the first matching key in it; the search stops at the
// next header, so a repeated section further down is not looked at.
Location Find(const std::vector<std::string>& lines, const std::string& section,
              const std::string& key) {
    Location location;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::optional<std::string> name = SectionName(lines[i])) {
            if (inSection) break;
            inSection = !location.sectionLine && SameIgnoringCase(*name, section);
            if (inSection) {
                location.sectionLine = i;
                location.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) continue;
        std::optional<std::string> lineKey = KeyOf(lines[i]);
        if (!lineKey) continue;
        location.sectionEnd = i + 1;
        if (!location.keyLine && SameIgnoringCase(*lineKey, key)) location.keyLine = i;
    }
    return location;
}

// A line break would make a second line of the file; '=' in a key or ']' in a section name
// would be read back differently.
bool Writable(const std::string& section, const std::string& key, const std::string& value) {
    auto hasBreak = [](const std::string& text) {
        return text.find_first_of("\r\n") != std::string::npos;
    };
    // A key with blanks around it is refused because KeyOf trims what it reads, and the entry
    // would not be found again.
    return !section.empty() && !key.empty() && !hasBreak(section) && !hasBreak(key) &&
           !hasBreak(value) && key.find('=') == std::string::npos &&
           section.find(']') == std::string::npos && Trim(key) == key;
}

}  // namespace

// The override comes first, then the environment, which is read anew on each call. An empty
// ORVANDEL_PROFILE or XDG_CONFIG_HOME counts as unset. Without HOME the path is relative to the
// current directory.
std::string ProfilePath() {
    if (!pathOverride.empty()) return pathOverride;
    if (const char* path = std::getenv("ORVANDEL_PROFILE"); path != nullptr && *path != '\0') {
        return path;
    }
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
        config = fs::path(home) / ".config";
    } else {
        config = ".";
    }
    return (config / "orvandel" / "win.ini").string();
}

void SetProfilePath(const std::string& path) {
    pathOverride = path;
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback) {
    std::optional<std::string> text = ReadProfile();
    if (!text) return fallback;
    std::vector<std::string> lines = SplitLines(*text);
    Location location = Find(lines, section, key);
    if (!location.keyLine) return fallback;
    const std::string& line = lines[*location.keyLine];
    // Cut at the first '=', so "path=a=b" yields "a=b". A key with nothing after it yields an
    // empty string, not the fallback.
    return Trim(line.substr(line.find('=') + 1));
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value) {
    if (!Writable(section, key, value)) return false;
    std::optional<std::string> text = ReadProfile();
    if (!text) return false;
    std::vector<std::string> lines = SplitLines(*text);
    Location location = Find(lines, section, key);
    std::string entry = key + "=" + value;
    if (location.keyLine) {
        // The whole line is replaced, so the key takes the caller's spelling: "Font=1" written as
        // "font" becomes "font=2".
        lines[*location.keyLine] = entry;
    } else if (location.sectionLine) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(location.sectionEnd), entry);
    } else {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
    std::string written;
    for (const std::string& line : lines)
        written += line + '\n';
    // ReadProfile would refuse a larger file, which would make all its entries unreachable.
    if (written.size() > kMaxProfileBytes) return false;

    fs::path path = ProfilePath();
    std::error_code ignored;
    // An error here is not reported by itself; the outcome rests on ReplaceFile, whose result
    // tests true on failure.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    auto bytes = reinterpret_cast<const std::uint8_t*>(written.data());
    return !ov::ReplaceFile({path.string(), std::nullopt}, std::span(bytes, written.size()));
}

}  // namespace wsys
