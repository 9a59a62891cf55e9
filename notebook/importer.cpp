#include "notebook/importer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "foundation/charset.h"
#include "notebook/pagebody.h"
#include "notebook/pageentry.h"

namespace ovnb {
namespace {

constexpr std::size_t kBlockSize = 4096;
// The dump needs at least a line pair of two digits; no line is longer than a page can show.
constexpr int kFewestHexDigits = 2;
constexpr int kMostHexDigits = 1018;
constexpr char kControlMark = 127;

// w = characters per line - 2, lowered to an even number.
int HexDigitsFor(int charsPerLine) {
    int digits = charsPerLine - 2;
    if (digits % 2 != 0) --digits;
    return std::clamp(digits, kFewestHexDigits, kMostHexDigits);
}

// The characters of a text line as the page area shows it.
int TextLineWidth(ImportShape shape) {
    return std::max(shape.charsPerLine - 1, 1);
}

// n = the page area's characters, at most a page's 2048. A page area too small for one line
// still gets one: a line of text, or for the dump the line pair that holds one byte.
int PageSizeFor(ImportKind kind, ImportShape shape, int hexDigits) {
    const int line = kind == ImportKind::Binary ? 2 * hexDigits + 10 : TextLineWidth(shape);
    return std::min(std::max(shape.chunkSize, line), static_cast<int>(kMaxPageText));
}

// The lines a text page fills in the page area, a line wrapping after the characters the area
// shows in one: a page of short lines fits the area by its lines before it is full of
// characters, and none of its lines is hidden below the area (nor left out when it is printed).
class PageLines {
  public:
    explicit PageLines(ImportShape shape)
        : width_(TextLineWidth(shape)), most_(shape.visibleLines) {}

    // False for a character that would begin a line below the last one shown.
    bool Take(std::string_view characters) {
        if (most_ <= 0) return true;
        for (char c : characters) {
            if (c == '\r') continue;
            if (c == '\n') {
                ++line_;
                column_ = 0;
                continue;
            }
            if (column_ == width_) {
                ++line_;
                column_ = 0;
            }
            if (line_ >= most_) return false;
            ++column_;
        }
        return true;
    }

  private:
    int width_;
    int most_;
    int line_ = 0;
    int column_ = 0;
};

// The length of the UTF-8 sequence that starts with `lead` and goes on with `next`; 0 when
// these cannot begin one (no overlong forms, no surrogates, nothing above U+10FFFF).
int Utf8Length(std::uint8_t lead, std::uint8_t next) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead == 0xE0) return next >= 0xA0 ? 3 : 0;
    if (lead == 0xED) return next <= 0x9F ? 3 : 0;
    if (lead >= 0xE1 && lead <= 0xEF) return 3;
    if (lead == 0xF0) return next >= 0x90 ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return 4;
    if (lead == 0xF4) return next <= 0x8F ? 4 : 0;
    return 0;
}

bool IsContinuation(std::optional<std::uint8_t> byte) {
    return byte && *byte >= 0x80 && *byte <= 0xBF;
}

char HexDigit(int value) {
    return "0123456789ABCDEF"[value & 15];
}

// The last five of the eight hexadecimal digits of a file position.
std::string LastFiveHexDigits(std::uint64_t position) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(position & 0xFFFFFFFFu));
    return std::string(digits + 3);
}

// Every two blanks in a row, from the left, become a line break.
std::string BlankPairsAsLines(const std::string& record) {
    std::string out;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i] == ' ' && i + 1 < record.size() && record[i + 1] == ' ') {
            out += "\r\n";
            ++i;
        } else {
            out += record[i];
        }
    }
    return out;
}

}  // namespace

std::optional<std::uint8_t> ImportReader::Source::At(std::uint64_t at) {
    if (at < blockStart_ || at >= blockStart_ + block_.size()) {
        blockStart_ = at - at % kBlockSize;
        block_.resize(kBlockSize);
        ssize_t got = 0;
        do {
            got = pread(fd_, block_.data(), kBlockSize, static_cast<off_t>(blockStart_));
        } while (got < 0 && errno == EINTR);
        block_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        if (at >= blockStart_ + block_.size()) return std::nullopt;
    }
    return block_[static_cast<std::size_t>(at - blockStart_)];
}

std::optional<std::uint8_t> ImportReader::Source::Take() {
    std::optional<std::uint8_t> byte = Peek();
    if (byte) ++position_;
    return byte;
}

ImportReader::ImportReader(int fd, ImportKind kind, ImportShape shape, std::string_view name)
    : source_(fd),
      kind_(kind),
      hexDigits_(HexDigitsFor(shape.charsPerLine)),
      pageSize_(PageSizeFor(kind, shape, hexDigits_)),
      shape_(shape),
      name_(name) {}

std::optional<ImportedPage> ImportReader::Next() {
    if (nonAscii_) return std::nullopt;
    switch (kind_) {
        case ImportKind::Text:
            return NextTextPage();
        case ImportKind::Database:
            return NextDatabasePage();
        case ImportKind::Binary:
            return NextHexPage();
    }
    return std::nullopt;
}

std::string ImportReader::NextTextCharacters() {
    const bool behindReturn = source_.Before() == '\r';
    std::optional<std::uint8_t> byte = source_.Take();
    if (!byte) return {};
    // The desktop's text files end their lines with a line feed alone; a page with "\r\n".
    if (*byte == '\n') return behindReturn ? "\n" : "\r\n";
    const int length = *byte >= 0x80 ? Utf8Length(*byte, source_.Peek().value_or(0)) : 0;
    std::string sequence(1, static_cast<char>(*byte));
    for (int i = 1; i < length && IsContinuation(source_.Peek(static_cast<std::size_t>(i - 1)));
         ++i) {
        sequence += static_cast<char>(*source_.Peek(static_cast<std::size_t>(i - 1)));
    }
    // A byte that begins no whole sequence is a character of the page's own set.
    if (length == 0 || static_cast<int>(sequence.size()) < length) return sequence.substr(0, 1);
    source_.SeekTo(source_.Position() + static_cast<std::uint64_t>(length - 1));
    return ov::Utf8ToWindows1252(sequence);
}

std::optional<ImportedPage> ImportReader::NextTextPage() {
    const auto size = static_cast<std::size_t>(pageSize_);
    std::string chunk;
    std::vector<std::uint64_t> after;  // the file position behind each character
    PageLines lines(shape_);
    bool full = false;
    while (!full) {
        const std::uint64_t before = source_.Position();
        std::string characters = NextTextCharacters();
        if (characters.empty()) break;
        if (chunk.size() + characters.size() > size || !lines.Take(characters)) {
            source_.SeekTo(before);  // a line break made of a lone line feed stays whole
            full = true;
            break;
        }
        chunk += characters;
        after.insert(after.end(), characters.size(), source_.Position());
        full = chunk.size() == size;
    }
    if (chunk.empty()) return std::nullopt;
    // A full page ends after its last line, and the next page begins with the line after it.
    std::size_t lastLine = chunk.rfind('\n');
    if (full && lastLine != std::string::npos && lastLine > 0) {
        chunk.resize(lastLine + 1);
        source_.SeekTo(after[lastLine]);
    }
    chunk.resize(std::min(chunk.size(), chunk.find('\0')));
    char title[kMaxTitle + 1];
    std::snprintf(title, sizeof title, "%-.12s page %2.3d", name_.c_str(), ++pages_);
    return ImportedPage{title, chunk};
}

// A record: the characters up to the end of a line that has any, tabs as two blanks, no
// leading blanks, runs of blanks cut to two, other control characters left out. A record
// longer than a page keeps what the page holds.
std::string ImportReader::ReadDatabaseRecord() {
    const auto size = static_cast<std::size_t>(pageSize_);
    std::string record;
    auto keep = [&](std::string_view characters) {
        if (record.size() + characters.size() <= size) record += characters;
    };
    auto afterTwoBlanks = [&] { return record.ends_with("  "); };
    while (std::optional<std::uint8_t> byte = source_.Take()) {
        const std::uint8_t c = *byte;
        if (c == '\n' && !record.empty()) break;
        if (c == '\t' && !record.empty()) keep("  ");
        if (c == ' ' && !record.empty() && !afterTwoBlanks()) keep(" ");
        if (c > 127) nonAscii_ = true;
        if ((c > ' ' && c < 127) || c > 127)
            keep(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
    return record;
}

std::optional<ImportedPage> ImportReader::NextDatabasePage() {
    std::string record = ReadDatabaseRecord();
    if (record.empty() || nonAscii_) return std::nullopt;
    std::string text = BlankPairsAsLines(record);
    std::string title = text.substr(0, kMaxTitle);
    title.resize(std::min(title.size(), title.find('\r')));
    return ImportedPage{title, text};
}

// Line pairs of L = w + 2 characters: w hexadecimal digits and a line break, then under every
// two digits a blank and their byte as a character (a control character as 127).
std::optional<ImportedPage> ImportReader::NextHexPage() {
    const std::uint64_t start = source_.Position();
    std::optional<std::uint8_t> byte = source_.Peek();
    if (!byte) return std::nullopt;
    const int w = hexDigits_, lineLength = w + 2, n = pageSize_;
    std::string text(static_cast<std::size_t>(n), ' ');
    auto at = [&text](int position) -> char& { return text[static_cast<std::size_t>(position)]; };
    int c = 0, s = 0;  // the next digit's place, and the start of its hexadecimal line
    while (byte && c + lineLength < n - w - 7) {
        if (c >= s + w) {
            at(s + w) = '\r';
            at(s + w + 1) = '\n';
            at(s + lineLength + w) = '\r';
            at(s + lineLength + w + 1) = '\n';
            c = s = s + 2 * lineLength;
        }
        source_.Take();
        at(c) = HexDigit(*byte >> 4);
        at(c + 1) = HexDigit(*byte);
        at(c + lineLength + 1) =
            *byte < 32 || *byte == 127 ? kControlMark : static_cast<char>(*byte);
        c += 2;
        byte = source_.Peek();
    }
    at(s + w) = '\r';
    at(s + w + 1) = '\n';
    text.resize(static_cast<std::size_t>(c + lineLength));
    std::string title = name_.substr(0, 12) + " " + LastFiveHexDigits(start) + " - " +
                        LastFiveHexDigits(source_.Position());
    return ImportedPage{title, text};
}

}  // namespace ovnb
