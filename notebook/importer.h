#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Pages made from files of other kinds, read one after the other from an open file:
//
// - a text file, cut into pages that fit the page area, by their characters and by the lines
//   the page area shows, each ending after its last whole line where it can; titled
//   "NAME page 001", "NAME page 002", ...;
// - an ASCII database, one page a line: fields set apart by a tab or by two or more blanks
//   become lines of the page, the first one its title;
// - any file, as a dump of line pairs, the bytes in hexadecimal over the same bytes as
//   characters; titled with the name and the file positions before and after its bytes.
namespace ovnb {

enum class ImportKind { Text, Database, Binary };

// The page area the pages are made for: its characters per line, the characters of a page,
// (characters per line - 1) x visible lines, and the visible lines (0: pages are cut by their
// characters alone).
struct ImportShape {
    int charsPerLine = 0;
    int chunkSize = 0;
    int visibleLines = 0;
};

struct ImportedPage {
    std::string title;
    std::string text;
};

class ImportReader {
  public:
    // Reads `fd` from its start; `name` is the file name that titles the pages.
    ImportReader(int fd, ImportKind kind, ImportShape shape, std::string_view name);

    // The next page; nothing at the end of the file, or at a database record that is not pure
    // ASCII (StoppedAtNonAscii() tells).
    std::optional<ImportedPage> Next();
    bool StoppedAtNonAscii() const { return nonAscii_; }

  private:
    // The file by byte, read in blocks; the position can be moved back.
    class Source {
      public:
        explicit Source(int fd) : fd_(fd) {}
        std::optional<std::uint8_t> Peek(std::size_t ahead = 0) { return At(position_ + ahead); }
        std::optional<std::uint8_t> Take();
        // The byte before the position; nothing at the start.
        std::optional<std::uint8_t> Before() {
            return position_ > 0 ? At(position_ - 1) : std::nullopt;
        }
        std::uint64_t Position() const { return position_; }
        void SeekTo(std::uint64_t position) { position_ = position; }

      private:
        std::optional<std::uint8_t> At(std::uint64_t position);

        int fd_;
        std::uint64_t position_ = 0;
        std::uint64_t blockStart_ = 0;
        std::vector<std::uint8_t> block_;
    };

    std::optional<ImportedPage> NextTextPage();
    std::optional<ImportedPage> NextDatabasePage();
    std::optional<ImportedPage> NextHexPage();
    // The next character of a text file: a UTF-8 sequence as its character, any other byte as
    // itself; a line feed not behind a carriage return as both.
    std::string NextTextCharacters();
    std::string ReadDatabaseRecord();

    Source source_;
    ImportKind kind_;
    int hexDigits_;  // w: hexadecimal digits on a line of the dump
    int pageSize_;   // n: the characters a page holds
    ImportShape shape_;
    std::string name_;
    int pages_ = 0;
    bool nonAscii_ = false;
};

}  // namespace ovnb
