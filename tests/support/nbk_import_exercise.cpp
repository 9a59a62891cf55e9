/*
 * Feeds one input to the notebook's merge and to its three kinds of import, and aborts when a
 * result breaks a rule. The bytes are written to disk first, since the notebook takes paths, and
 * are kept in memory to compare with what comes out. The merge goes into a notebook that already
 * has two pages, each import into a new one. Both ways end in the same two checks: the titles are
 * in order, and the notebook reads alike after being saved and opened again.
 */
#include "tests/support/nbk_import_exercise.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "foundation/record.h"
#include "resources/nb_strings.h"
#include "tests/support/nbk_checks.h"

namespace ovnb::test {
namespace {

// Two shapes that cut the same text at different places, for ImportAsText to compare.
constexpr ImportShape kNarrow{30, 300};
constexpr ImportShape kWide{60, 2048};

std::vector<Page> AllPages(Notebook& book) {
    std::vector<Page> pages;
    for (std::uint16_t i = 0; i < book.index.Count(); ++i)
        pages.push_back(ReadPage(book, i));
    return pages;
}

// Saves the notebook, opens the file in another one and finds the same pages there.
void RequireSavedAlike(Notebook& book, const std::string& path) {
    // Read before the save, so that the file is compared with what the notebook held until then.
    std::vector<Page> pages = AllPages(book);
    Require(book.SaveNotebook(path) == 1);
    RequireWellFormed(ReadAll(path));
    Notebook again = NewNotebook();
    Require(again.OpenNotebook(path) == 1);
    std::vector<Page> read = AllPages(again);
    Require(read.size() == pages.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // A position stored again is truncated once more.
        read[i].left = pages[i].left;
        read[i].top = pages[i].top;
        // With the position set equal above, this compares title, text, bits, width and height.
        Require(read[i] == pages[i]);
    }
}

// Every title goes in front of the next one, as a page of that title added to the index would.
void RequireTitleOrder(const Notebook& book) {
    // Adding 1 to i rather than taking 1 from the count keeps an empty index from wrapping around:
    // 0 + 1 < 0 is false at once.
    for (std::uint16_t i = 0; i + 1 < book.index.Count(); ++i) {
        PageIndex next;
        Require(next.Reserve(1));
        next.Insert(0, book.index.At(i + 1));
        // The index holds only the following title, so position 0 means in front of it. Two equal
        // titles pass only if a new page goes in front of its equals.
        Require(TitlePosition(next, TitleOf(book.index.At(i))) == 0);
    }
}

// A notebook with pages of its own: "Own" with a picture, changed in the TempFile, and "Zed"
// read from its notebook file.
Notebook BookWithPagesOfItsOwn(const std::string& directory, Reporter report) {
    Notebook book = NewNotebook(std::move(report));
    PagePicture picture;
    picture.width = 20;
    picture.height = 2;
    picture.left = -7;
    // 8 bytes over 2 rows are 4 a row, room for 20 pixels of one bit each. The count, the block
    // and the copy below must keep the same size.
    picture.byteCount = 8;
    picture.image = HeapBlock(8);
    Require(static_cast<bool>(picture.image));
    std::memcpy(picture.image.data(), "\x0F\xF0\x00\x00\xAA\x55\x80\x00", 8);
    SetTitle(book.currentEntry, "Own");
    SetPageFlags(book.currentEntry, 0);
    Require(book.WritePageBody(book.currentEntry, picture, "own text") == 1);
    // Takes the place of the entry the new notebook came with. currentEntry is then used again for
    // "Zed", which InsertIndexEntry adds as a second page.
    book.index.Set(0, book.currentEntry);
    SetTitle(book.currentEntry, "Zed");
    Require(book.WritePageBody(book.currentEntry, PagePicture{}, "zed text") == 1);
    book.currentIndex = book.InsertIndexEntry();
    const std::string base = directory + "/BASE.NBK";
    Require(book.SaveNotebook(base) == 1);
    // The save must come first, as the old TempFile held both bodies. Once it is gone they are
    // read from BASE.NBK, and StoreAgain puts just position 0, "Own", into the new TempFile.
    book.DeleteTempFile();
    book.CreateTempFile();
    StoreAgain(book, 0);
    return book;
}

// Merged pages shift the positions and may repeat a title, so the notebook's own pages are found
// again by serial. A serial that is gone aborts here.
std::uint16_t PositionOfSerial(const Notebook& book, std::uint16_t serial) {
    for (std::uint16_t i = 0; i < book.index.Count(); ++i) {
        if (Serial(book.index.At(i)) == serial) return i;
    }
    Require(false);
    return 0;
}

void MergeCardFile(const std::string& card, std::span<const std::uint8_t> bytes,
                   const std::string& directory) {
    // Declared before the notebook, whose reporter holds a reference to it and must not outlive
    // it.
    bool refused = false;
    Notebook book =
        BookWithPagesOfItsOwn(directory, [&](int text, std::string_view, std::string_view) {
            refused = refused || text == kNotANotebookFile;
        });
    const std::vector<Page> own = AllPages(book);
    const std::uint16_t before = book.index.Count();
    const std::uint16_t ownSerials[] = {Serial(book.index.At(0)), Serial(book.index.At(1))};
    std::uint16_t added = 0;
    int result = 0;
    try {
        result = book.MergeNotebook(card, [&] {
            // Runs once for each page added, while currentIndex and currentEntry must both stand
            // for that page.
            ++added;
            Require(book.currentIndex < book.index.Count());
            Require(TitleOf(book.index.At(book.currentIndex)) == TitleOf(book.currentEntry));
        });
    } catch (const NotebookOutOfMemory&) {
        // A merge that runs out of memory must leave as many pages as before; the checks below are
        // then skipped.
        Require(book.index.Count() == before);
        return;
    }
    Require(book.index.Count() == before + added);
    if (result == 1) {
        Require(bytes.size() >= 5 && std::memcmp(bytes.data(), "MGC", 3) == 0);
        // A file whose word at offset 3 is 2 must have added 2 pages, making 4 with the notebook's
        // own.
        Require(added == ov::ReadWord(bytes.data(), 3));
        Require(book.modified);
    } else {
        // Any other result must come with the message that this is no notebook file, and with no
        // page added.
        Require(refused && added == 0);
    }
    for (std::size_t i = 0; i < 2; ++i)
        Require(ReadPage(book, PositionOfSerial(book, ownSerials[i])) == own[i]);
    RequireTitleOrder(book);
    RequireSavedAlike(book, directory + "/MERGED.NBK");
}

// The texts of the pages in the order they came in.
std::vector<std::string> Import(const std::string& file, ImportKind kind, ImportShape shape,
                                const std::string& directory,
                                std::vector<std::string>* titles = nullptr) {
    Notebook book = NewNotebook();
    std::vector<std::string> texts;
    // A page holds at most 2048 characters, however large a chunk the shape asks for.
    const auto pageSize = static_cast<std::size_t>(std::min(shape.chunkSize, 2048));
    try {
        Require(book.ImportFile(file, kind, shape, [&](std::string_view text) {
            Require(text.size() <= pageSize);
            texts.emplace_back(text);
            // Taken while the page is current, since pages added later can move it to another
            // position.
            if (titles != nullptr) titles->emplace_back(TitleOf(book.index.At(book.currentIndex)));
        }) == 1);
    } catch (const NotebookOutOfMemory&) {
        // Running out is accepted only with a full index: the page the notebook began with and
        // 1259 imported ones.
        Require(book.index.Count() == 1260);
    }
    Require(book.index.Count() == 1 + texts.size());
    RequireTitleOrder(book);
    RequireSavedAlike(book, directory + "/IMPORTED.NBK");
    return texts;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts)
        all += text;
    return all;
}

// A text cut into pages of one size reads as when cut into pages of another.
void ImportAsText(const std::string& file, std::span<const std::uint8_t> bytes,
                  const std::string& directory) {
    std::vector<std::string> narrow = Import(file, ImportKind::Text, kNarrow, directory);
    std::vector<std::string> wide = Import(file, ImportKind::Text, kWide, directory);
    // A zero byte ends its page's text, so what follows it depends on where the pages begin.
    const bool zeroFree = std::find(bytes.begin(), bytes.end(), 0) == bytes.end();
    // At 1259 pages the import may have stopped before the end of the file, so the texts are
    // compared only below that.
    if (zeroFree && narrow.size() < 1259) Require(Joined(narrow) == Joined(wide));
}

// Database pages hold printable ASCII on lines; their titles are their first lines.
void ImportAsDatabase(const std::string& file, const std::string& directory) {
    for (const std::string& text : Import(file, ImportKind::Database, kNarrow, directory)) {
        Require(!text.empty());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Line ends must be whole pairs: "A\r\nB" passes, while "A\nB" or a text ending in
            // "\r" aborts.
            Require((c >= 32 && c < 127) ||
                    (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ||
                    (c == '\n' && i > 0 && text[i - 1] == '\r'));
        }
    }
}

// Expects 0 to 9 or upper-case A to F: '7' gives 7, 'D' gives 13.
int HexValue(char c) {
    return c >= 'A' ? c - 'A' + 10 : c - '0';
}

// The dump's hexadecimal lines give back the file's bytes, and the titles' positions follow
// each other from 0 to the end.
void ImportAsBinary(const std::string& file, std::span<const std::uint8_t> bytes,
                    const std::string& directory) {
    std::vector<std::string> titles;
    std::vector<std::string> pages = Import(file, ImportKind::Binary, kNarrow, directory, &titles);
    std::vector<std::uint8_t> dumped;
    std::string expectedStart = "00000";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The name and a blank take 10 characters, so the start is at 10 to 14 and the end at 18
        // to 22. After a title ending in 00096 the next page must start at 00096.
        Require(titles[p].size() == std::string("INPUT.BIN 00000 - 00000").size());
        Require(titles[p].substr(10, 5) == expectedStart);
        expectedStart = titles[p].substr(18, 5);
        std::size_t line = 0;
        for (std::size_t start = 0; start <= pages[p].size(); ++line) {
            // Without a further line break find returns npos, and min makes the text's end the
            // line's end; start then passes the size and the loop stops.
            std::size_t end = std::min(pages[p].find("\r\n", start), pages[p].size());
            if (line % 2 == 0) {
                std::string digits = pages[p].substr(start, end - start);
                // Cuts the padding of a short last line. On a blank line npos + 1 is 0, so the
                // whole line goes.
                digits.erase(digits.find_last_not_of(' ') + 1);
                Require(digits.size() % 2 == 0);
                for (std::size_t i = 0; i < digits.size(); i += 2) {
                    // "4D" becomes 4 * 16 + 13 = 77.
                    dumped.push_back(static_cast<std::uint8_t>(HexValue(digits[i]) * 16 +
                                                               HexValue(digits[i + 1])));
                }
            }
            start = end + 2;
        }
    }
    if (pages.size() < 1259)
        Require(dumped == std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void Write(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void ExerciseCardFileAndImports(std::span<const std::uint8_t> bytes, const std::string& directory) {
    const std::string card = directory + "/INPUT.CRD";
    Write(card, bytes);
    MergeCardFile(card, bytes, directory);
    // ImportAsBinary relies on the length of this name to find the positions in the titles.
    const std::string input = directory + "/INPUT.BIN";
    Write(input, bytes);
    ImportAsText(input, bytes, directory);
    ImportAsDatabase(input, directory);
    ImportAsBinary(input, bytes, directory);
}

}  // namespace ovnb::test
