/*
 * Tests how files are turned into notebook pages, at two levels. The first tests give bytes to an
 * ImportReader, which is asked for one page after another until none is left, and compare titles
 * and texts. The later ones call ImportFile on a real notebook and look at its index, its modified
 * flag and the messages reported. Files are kept small and page shapes narrow, so that each cut
 * can be counted by hand.
 */
#include "notebook/importer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "resources/nb_strings.h"
#include "tests/notebook/nbk_fixture.h"

namespace ovnb::test {
namespace {

using namespace std::string_literals;

using Pages = std::vector<std::pair<std::string, std::string>>;  // title, text

// Adds to the notebook fixture a way to run the reader alone, with no notebook involved, and a way
// to list a notebook's pages in the same form, so that both can be compared with literal Pages.
class ImportTest : public NotebookFileTest {
  protected:
    // The pages the reader makes of a file holding `bytes`.
    Pages Read(ImportKind kind, ImportShape shape, const std::string& bytes,
               const std::string& name = "NOTES.TXT") {
        WriteFile("input", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        int fd = open(PathOf("input").c_str(), O_RDONLY);
        ImportReader reader(fd, kind, shape, name);
        Pages pages;
        // Next gives no value at the end of the input, which ends the loop; an empty file ends it
        // at once and yields no pages.
        while (std::optional<ImportedPage> page = reader.Next())
            pages.emplace_back(page->title, page->text);
        // Asked only after the loop, because the reader meets the offending record while reading
        // on. The answer is kept in the fixture, as the reader is gone once Read returns.
        stoppedAtNonAscii = reader.StoppedAtNonAscii();
        close(fd);
        return pages;
    }

    // The titles and texts of the notebook's pages, in index order.
    static Pages Shown(Notebook& book) {
        Pages pages;
        for (std::uint16_t i = 0; i < book.index.Count(); ++i)
            pages.emplace_back(TitleOf(book.index.At(i)), PageText(book, i));
        return pages;
    }

    // Set anew by each Read, so it tells about the latest one only.
    bool stoppedAtNonAscii = false;
};

// A line feed in the file becomes two characters on the page, and both count towards the page
// size. With 14 characters, "aaaa" and "bbbb" take 12 and the two that fit of "cccc" are given
// back, so that the line starts the next page. With 5, "abcd" leaves room for only half a line
// break, so the whole break moves on.
TEST_F(ImportTest, TextFilesAreCutIntoPagesAfterTheirLastWholeLine) {
    struct Case {
        const char* name;
        int pageSize;
        std::string file;
        std::vector<std::string> texts;
    } cases[] = {
        {"ten short lines on one page",
         100,
         "line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\n",
         {"line 0\r\nline 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6\r\nline 7\r\nline "
          "8\r\nline 9\r\n"}},
        {"a full page ends after its last line",
         14,
         "aaaa\nbbbb\ncccc\n",
         {"aaaa\r\nbbbb\r\n", "cccc\r\n"}},
        {"a line longer than a page is cut where the page ends",
         10,
         "abcdefghijklmnopqrstuvwxyz",
         {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"a page whose only line feed is its first character is taken whole",
         4,
         "abc\r\ndefg",
         {"abc\r", "\ndef", "g"}},
        {"a line break that does not fit goes to the next page whole",
         5,
         "abcd\nef",
         {"abcd", "\r\nef"}},
        {"carriage returns and line feeds of the file stay", 100, "a\r\nb\rc", {"a\r\nb\rc"}},
        {"UTF-8 characters become the page's, other bytes are its own",
         100,
         "caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x86\x92 d\xE9j\xC3",
         {"caf\xE9 \x80 5 ? d\xE9j\xC3"}},
        {"a page ends at a zero byte", 100, std::string("ab\0cd", 5), {"ab"}},
        {"an empty file makes no page", 100, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shape names no number of lines, so the page size alone decides the cuts; lines of
        // six characters are not split by the width of 4.
        Pages pages = Read(ImportKind::Text, ImportShape{4, c.pageSize}, c.file);
        ASSERT_EQ(pages.size(), c.texts.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].second, c.texts[i]) << "page " << i + 1;
            // The number is padded to three digits; the fixed "00" serves because no case makes
            // ten pages.
            EXPECT_EQ(pages[i].first, "NOTES.TXT page 00" + std::to_string(i + 1));
        }
    }
    EXPECT_EQ(Read(ImportKind::Text, ImportShape{20, 100}, "x", "VERYLONGNAME.TXT")[0].first,
              "VERYLONGNAME page 001")
        << "twelve characters of the name";
}

// Four characters a line show, two lines: a page holds what the page area shows of it.
TEST_F(ImportTest, TextPagesHoldTheLinesThePageAreaShows) {
    // A wrapped line uses up rows: "abcdefgh" fills both rows of a page by itself, so "ij" goes to
    // the next one. A line of eleven characters is cut after the eighth, and its last three begin
    // the next page.
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> texts;
    } cases[] = {
        {"short lines", "a\nb\nc\nd\ne\n", {"a\r\nb\r\n", "c\r\nd\r\n", "e\r\n"}},
        {"a line that wraps takes a line for each part",
         "abcdefgh\nij\n",
         {"abcdefgh\r\n", "ij\r\n"}},
        {"a line longer than the page ends where the page ends",
         "abcdefghijk\nl",
         {"abcdefgh", "ijk\r\nl"}},
        {"a file's own line ends count once", "a\r\nb\r\nc", {"a\r\nb\r\n", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A width of 5 shows four characters. The page size of 100 is never reached, so the cuts
        // come from the two rows alone.
        Pages pages = Read(ImportKind::Text, ImportShape{5, 100, 2}, c.file);
        std::vector<std::string> texts;
        for (const auto& page : pages)
            texts.push_back(page.second);
        EXPECT_EQ(texts, c.texts);
    }
}

// Titles give the offsets of the bytes on the page, the second being one past the last: three
// bytes from the start read 00000 - 00003.
TEST_F(ImportTest, AnyFileBecomesPagesOfHexadecimalLinesOverCharacterLines) {
    // Ten characters a line: eight digits, and under each two of them a blank and the byte.
    Pages three = Read(ImportKind::Binary, ImportShape{10, 2048}, "abc", "DATA.BIN");
    // Three bytes fill six of the eight digits, and the row is padded with blanks to its full
    // width. The character row below is not padded.
    EXPECT_EQ(three, (Pages{{"DATA.BIN 00000 - 00003", "616263  \r\n a b c"}}));

    // Four digits a line; control characters show as 127.
    Pages lines = Read(ImportKind::Binary, ImportShape{7, 2048}, "\x00\x41\x7F\xE9\n"s, "DATA.BIN");
    // The s suffix keeps the leading zero byte, at which a plain literal would end. Five bytes at
    // two to a line make three pairs of lines, the last one half filled; byte E9 is no control
    // character and is shown as it is.
    EXPECT_EQ(lines, (Pages{{"DATA.BIN 00000 - 00005",
                             "0041\r\n \x7F A\r\n7FE9\r\n \x7F \xE9\r\n0A  \r\n \x7F"}}));

    // A page of 30 characters holds three bytes; the next page begins with the fourth.
    Pages pages = Read(ImportKind::Binary, ImportShape{6, 30}, "ABCDE", "VERYLONGNAME.BIN");
    // The text of the first page is only 20 characters long and a fourth byte would make it 22, so
    // the limit is tighter than the length of the text. Offsets run on from page to page, and the
    // name in the title is cut to twelve characters.
    EXPECT_EQ(pages, (Pages{{"VERYLONGNAME 00000 - 00003", "4142\r\n A B\r\n43  \r\n C"},
                            {"VERYLONGNAME 00003 - 00005", "4445\r\n D E"}}));
}

// The first field is the title and also the first line of the text. A tab or two blanks end a
// field: "Jones   Mary" becomes two lines, while the single blank in "Mary x" stays. Two tabs in a
// row leave an empty field, seen as an empty line. A record of control characters alone makes no
// page.
TEST_F(ImportTest, AnAsciiDatabaseMakesAPageOfEachLineWithItsFieldsAsLines) {
    EXPECT_EQ(Read(ImportKind::Database, ImportShape{40, 2048}, "Smith\tJohn\t555-1234\n"),
              (Pages{{"Smith", "Smith\r\nJohn\r\n555-1234"}}));
    // Empty lines are skipped, blanks and tabs at a record's start left out, runs of blanks cut
    // to two, control characters dropped, carriage returns ignored.
    EXPECT_EQ(Read(ImportKind::Database, ImportShape{40, 2048},
                   "\n\r\n  \tJones   Mary\x01 x\r\n\x02\nLee\t\tAnn"),
              (Pages{{"Jones", "Jones\r\nMary x"}, {"Lee", "Lee\r\n\r\nAnn"}}));
    // What does not fit on the page is dropped, not carried over: the five letters beyond 45 do
    // not appear, and the next page is the next record.
    const std::string longField(50, 'A');
    Pages cut = Read(ImportKind::Database, ImportShape{40, 45}, longField + "\nB\n");
    EXPECT_EQ(cut, (Pages{{std::string(40, 'A'), std::string(45, 'A')}, {"B", "B"}}))
        << "a title holds 40 characters, a page its page size";

    // Reading ends at the record with the foreign byte. Nothing of that record becomes a page, and
    // "after" is not reached.
    EXPECT_EQ(Read(ImportKind::Database, ImportShape{40, 2048}, "ok\nnot \xE9 ascii\nafter\n"),
              (Pages{{"ok", "ok"}}));
    // The pages alone would look like those of a shorter file; this flag tells the two endings
    // apart.
    EXPECT_TRUE(stoppedAtNonAscii);
}

// A page must take in at least one character, byte or record, or the reader would never get to the
// end of the file. Hence three characters make three pages.
TEST_F(ImportTest, APageAreaTooSmallForALineStillGetsOne) {
    EXPECT_EQ(Read(ImportKind::Text, ImportShape{0, 0}, "abc").size(), 3u);
    EXPECT_EQ(Read(ImportKind::Database, ImportShape{0, 0}, "ab\ncd\n").size(), 2u);
    Pages dump = Read(ImportKind::Binary, ImportShape{0, 0}, "ab");
    EXPECT_EQ(dump, (Pages{{"NOTES.TXT 00000 - 00001", "61\r\n a"},
                           {"NOTES.TXT 00001 - 00002", "62\r\n b"}}));
}

TEST_F(ImportTest, ImportedPagesGoIntoTheIndexByTitleThroughTheTempFile) {
    auto book = NewBook();
    StorePage(*book, 0, "first");
    WriteFile("people.db", {'Z', 'o', 'e', '\n', 'A', 'd', 'a', '\n'});
    int added = 0;
    // The file is written as people.db and asked for in capitals, so the name must be found
    // whatever its case. The callback runs once for each page, when the page is already in the
    // index and currentIndex points to it.
    ASSERT_EQ(book->ImportFile(PathOf("PEOPLE.DB"), ImportKind::Database, ImportShape{40, 2048},
                               [&](std::string_view text) {
                                   ++added;
                                   EXPECT_EQ(TitleOf(book->index.At(book->currentIndex)), text);
                               }),
              1);
    EXPECT_EQ(added, 2);
    // Pages are ordered by title, not as they came: Ada stands after Zoe in the file but before
    // her here, and the untitled page is first.
    EXPECT_EQ(Shown(*book), (Pages{{"", "first"}, {"Ada", "Ada"}, {"Zoe", "Zoe"}}));
    // The flag says that the page's contents lie in the temp file; nothing has been saved to a
    // notebook file yet.
    EXPECT_EQ(PageFlags(book->index.At(1)), kEntryInTemp);
    // Serials follow the order of the file, so Ada, read second, has the 2 although she comes
    // first of the two in the index.
    EXPECT_EQ(Serial(book->index.At(1)), 2) << "a new serial for each";
    EXPECT_TRUE(book->modified);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ImportTest, WhatCannotBeImportedLeavesTheNotebookOrKeepsThePagesBefore) {
    auto book = NewBook();
    // ImportFile returns 0 when the file could not be imported and 1 when it was, even if that
    // added no page or stopped early.
    auto import = [&](const std::string& name, ImportKind kind = ImportKind::Text) {
        return book->ImportFile(PathOf(name), kind, ImportShape{40, 2048}, [](std::string_view) {});
    };
    // Nothing of that name, a folder, a pipe (which must not hang the import) and an endless
    // device: each is named with what is wrong.
    EXPECT_EQ(import("MISSING.TXT"), 0);
    std::filesystem::create_directory(PathOf("folder.txt"));
    EXPECT_EQ(import("FOLDER.TXT"), 0);
    // Nothing ever writes to this pipe, so an import that opened it and waited for data would not
    // return.
    ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);
    EXPECT_EQ(import("PIPE."), 0);
    std::filesystem::create_symlink("/dev/zero", PathOf("zeros.bin"));
    EXPECT_EQ(import("ZEROS.BIN", ImportKind::Binary), 0);
    EXPECT_EQ(book->index.Count(), 1);
    EXPECT_FALSE(book->modified);
    // The reports carry the name as it was asked for, in capitals, not as it is spelled on disk.
    // Each has its entry in causes at the same position, empty for the missing file.
    EXPECT_EQ(reports, (decltype(reports){{kCannotFind, PathOf("MISSING.TXT")},
                                          {kCannotOpen, PathOf("FOLDER.TXT")},
                                          {kCannotOpen, PathOf("PIPE.")},
                                          {kCannotOpen, PathOf("ZEROS.BIN")}}));
    const std::string notAFile = "It is not a plain file but a pipe or a device.";
    EXPECT_EQ(causes,
              (std::vector<std::string>{"", "It is a folder, not a file.", notAFile, notAFile}));
    // Cleared so that the next comparison sees only what is reported from here on.
    reports.clear();

    WriteFile("empty.txt", {});
    EXPECT_EQ(import("EMPTY.TXT"), 1);
    EXPECT_EQ(book->index.Count(), 1);
    EXPECT_TRUE(book->modified) << "an empty file counts as imported";

    WriteFile("readme", {'x'});
    EXPECT_EQ(import("README."), 1) << "a name with a trailing period finds the one without";
    // The title takes the name as asked for, so the trailing period stays in it.
    EXPECT_EQ(TitleOf(book->index.At(1)), "README. page 001");

    WriteFile("mixed.db", {'a', '\n', 0xE9, '\n', 'b', '\n'});
    // Stopping at a record that is not ASCII still counts as an import: the result is 1, with a
    // message and the earlier page kept.
    EXPECT_EQ(import("MIXED.DB", ImportKind::Database), 1);
    EXPECT_EQ(reports, (decltype(reports){{kNotPureAscii, ""}}));
    EXPECT_EQ(book->index.Count(), 3) << "the record before the one that is not ASCII is kept";

    reports.clear();
    // Without the temp file there is nowhere to put a page, so even a file that imported well
    // before must fail, with the index left alone.
    book->DeleteTempFile();
    EXPECT_EQ(import("README."), 0);
    EXPECT_EQ(reports, (decltype(reports){{kCannotOpenTempFile, ""}}));
    EXPECT_EQ(book->index.Count(), 3);
}

// A new notebook has one page already, so 1259 of the 1300 records fit before the index is full at
// 1260.
TEST_F(ImportTest, AFullIndexStopsTheImportWithThePagesBeforeKept) {
    auto book = NewBook();
    std::string lines;
    for (int i = 0; i < 1300; ++i)
        lines += "p" + std::to_string(i) + "\n";
    WriteFile("many.db", std::vector<std::uint8_t>(lines.begin(), lines.end()));
    // The full index is signalled by an exception instead of a return value, so the state checked
    // below must have been set before it was thrown.
    EXPECT_THROW(book->ImportFile(PathOf("MANY.DB"), ImportKind::Database, ImportShape{40, 2048},
                                  [](std::string_view) {}),
                 NotebookOutOfMemory);
    EXPECT_EQ(book->index.Count(), 1260);
    EXPECT_TRUE(book->modified) << "the pages that came in must not be dropped unasked";
    // A record of one field has the same title and text, so comparing them shows that currentIndex
    // points to a page that was stored whole.
    EXPECT_EQ(PageText(*book, book->currentIndex), TitleOf(book->index.At(book->currentIndex)));
}

}  // namespace
}  // namespace ovnb::test
