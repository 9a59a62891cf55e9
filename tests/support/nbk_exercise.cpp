#include "tests/support/nbk_exercise.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "foundation/record.h"
#include "notebook/notebook.h"

namespace ovnb::test {
namespace {

void Require(bool promise) {
    if (!promise) std::abort();
}

struct Page {
    std::string title;
    std::string text;
    std::vector<std::uint8_t> bits;
    std::uint16_t width = 0, height = 0;
    std::int16_t left = 0, top = 0;
    bool operator==(const Page&) const = default;
};

Notebook NewNotebook() {
    Notebook book(DisplayMetrics{7, 16}, [](int, std::string_view) {});
    Require(book.MakeEmpty());
    book.CreateTempFile();
    return book;
}

Page ReadPage(Notebook& book, std::uint16_t i) {
    std::vector<std::uint8_t> text(kTextBufferSize, 0xFF);
    PagePicture picture;
    book.ReadPageBody(book.index.At(i), picture, text);
    Page page;
    page.title = TitleOf(book.index.At(i));
    page.text = reinterpret_cast<const char*>(text.data());
    Require(std::memchr(text.data(), 0, text.size()) != nullptr);
    Require(page.text.size() <= kMaxPageText);
    if (picture.HasImage()) {
        page.bits.assign(picture.image.data(), picture.image.data() + picture.image.size());
        page.width = picture.width;
        page.height = picture.height;
        page.left = picture.left;
        page.top = picture.top;
    }
    return page;
}

// Stores the page again as leaving it after a change does.
void StoreAgain(Notebook& book, std::uint16_t i) {
    std::vector<std::uint8_t> text(kTextBufferSize);
    PagePicture picture;
    book.ReadPageBody(book.index.At(i), picture, text);
    PageEntry e = book.index.At(i);
    Require(book.WritePageBody(e, picture, reinterpret_cast<const char*>(text.data())) == 1);
    SetPageFlags(e, kEntryInTemp);
    book.index.Set(i, e);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A file the notebook wrote: the bodies right behind the index, in its order, up to the end.
void RequireWellFormed(const std::vector<std::uint8_t>& file) {
    Require(file.size() >= 5 && std::memcmp(file.data(), "MGC", 3) == 0);
    const std::uint16_t count = ov::ReadWord(file.data(), 3);
    std::size_t body = 5 + 52 * std::size_t{count};
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t* e = file.data() + 5 + 52 * i;
        Require(ov::ReadLong(e, 6) == body && e[10] == 0 && e[51] == 0);
        Require(body + 2 <= file.size());
        std::uint16_t byteCount = ov::ReadWord(file.data(), body);
        body += 2 + (byteCount != 0 ? 8 + std::size_t{byteCount} : 0);
        Require(body + 2 <= file.size());
        body += 2 + ov::ReadWord(file.data(), body);
    }
    Require(body == file.size());
}

void OpenStoreSave(const std::string& input, const std::string& directory) {
    Notebook book = NewNotebook();
    try {
        if (book.OpenNotebook(input) != 1) return;
    } catch (const NotebookOutOfMemory&) {
        return;
    }
    std::vector<Page> pages;
    for (std::uint16_t i = 0; i < book.index.Count(); ++i)
        pages.push_back(ReadPage(book, i));
    const std::string copied = directory + "/COPIED.NBK";
    Require(book.SaveNotebook(copied) == 1);
    RequireWellFormed(ReadAll(copied));
    for (std::uint16_t i = 0; i < book.index.Count(); ++i) {
        Require(ReadPage(book, i) == pages[i]);
        StoreAgain(book, i);
    }
    const std::string stored = directory + "/STORED.NBK";
    Require(book.SaveNotebook(stored) == 1);
    RequireWellFormed(ReadAll(stored));

    Notebook again = NewNotebook();
    Require(again.OpenNotebook(stored) == 1);
    Require(again.index.Count() == pages.size());
    for (std::uint16_t i = 0; i < again.index.Count(); ++i) {
        Page page = ReadPage(again, i);
        // A position stored again is truncated once more; everything else must come back.
        page.left = pages[i].left;
        page.top = pages[i].top;
        Require(page == pages[i]);
    }
}

void Merge(const std::string& input) {
    Notebook book = NewNotebook();
    std::uint16_t added = 0;
    try {
        book.MergeNotebook(input, [&] {
            ++added;
            Require(book.currentIndex < book.index.Count());
        });
    } catch (const NotebookOutOfMemory&) {
        return;
    }
    Require(book.index.Count() == 1 + added);
    for (std::uint16_t i = 0; i < book.index.Count(); ++i)
        ReadPage(book, i);
}

}  // namespace

void ExerciseNotebookFile(std::span<const std::uint8_t> bytes, const std::string& directory) {
    const std::string input = directory + "/INPUT.NBK";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    OpenStoreSave(input, directory);
    Merge(input);
}

}  // namespace ovnb::test
