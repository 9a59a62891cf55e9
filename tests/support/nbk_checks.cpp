/*
 * Sets up, reads and rewrites notebook pages for the fuzz exercises and aborts the process as soon
 * as a check fails. NewNotebook gives a book whose pages ReadPage and StoreAgain then reach by
 * index position, both loading the body through the book. RequireWellFormed needs no notebook: it
 * walks the raw bytes of a saved file, such as ReadAll returns.
 */
#include "tests/support/nbk_checks.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stdlib.h>

#include "foundation/record.h"
#include "tests/support/scratch.h"
#include "wsys/runtime.h"

namespace ovnb::test {

void Require(bool promise) {
    if (!promise) std::abort();
}

Notebook NewNotebook(Reporter report) {
    Notebook book(DisplayMetrics{7, 16}, std::move(report));
    Require(book.MakeEmpty());
    book.CreateTempFile();
    return book;
}

Page ReadPage(Notebook& book, std::uint16_t i) {
    // Filled with non-zero bytes, so that the memchr below finds a zero only if the read put one
    // there.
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

void StoreAgain(Notebook& book, std::uint16_t i) {
    std::vector<std::uint8_t> text(kTextBufferSize);
    PagePicture picture;
    book.ReadPageBody(book.index.At(i), picture, text);
    PageEntry e = book.index.At(i);
    Require(book.WritePageBody(e, picture, reinterpret_cast<const char*>(text.data())) == 1);
    // The body has just been written again, so the entry must point readers to the TempFile before
    // it replaces the old one in the index.
    SetPageFlags(e, kEntryInTemp);
    book.index.Set(i, e);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void RequireWellFormed(const std::vector<std::uint8_t>& file) {
    Require(file.size() >= 5 && std::memcmp(file.data(), "MGC", 3) == 0);
    const std::uint16_t count = ov::ReadWord(file.data(), 3);
    // With 2 pages the first body must start at 5 + 52 * 2 = 109, and each entry must name the
    // offset reached so far.
    std::size_t body = 5 + 52 * std::size_t{count};
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t* e = file.data() + 5 + 52 * i;
        Require(ov::ReadLong(e, 6) == body && e[10] == 0 && e[51] == 0);
        Require(body + 2 <= file.size());
        std::uint16_t byteCount = ov::ReadWord(file.data(), body);
        // A picture of 8 bytes takes 2 + 8 + 8 = 18 bytes, no picture just the 2 of its zero
        // count.
        body += 2 + (byteCount != 0 ? 8 + std::size_t{byteCount} : 0);
        Require(body + 2 <= file.size());
        body += 2 + ov::ReadWord(file.data(), body);
    }
    Require(body == file.size());
}

std::string FuzzDirectory(const std::string& name) {
    const char* chosen = std::getenv("TMPDIR");
    std::string made;
    if (chosen == nullptr || *chosen == '\0') {
        made = "/dev/shm/" + name + "-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place; a failure clears the path, which
        // leads to the scratch directory below.
        if (mkdtemp(made.data()) == nullptr) made.clear();
    }
    if (made.empty()) made = ov::test::MakeScratchDirectory(name);
    wsys::SetRuntimeDirectory(made);
    return made;
}

}  // namespace ovnb::test
