/*
 * Puts arbitrary bytes in a file and takes them along two separate paths, each with a notebook of
 * its own. The first opens the file, saves it, stores the pages again, saves once more and
 * compares what a second notebook reads; the second merges the file. A file that is refused or too
 * large for memory is an accepted outcome.
 */
#include "tests/support/nbk_exercise.h"

#include <fstream>
#include <vector>

#include "tests/support/nbk_checks.h"

namespace ovnb::test {
namespace {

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
        // Page i is compared before it is stored again but after those ahead of it were, so a
        // store that damaged a later page would show here.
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
    // The 1 is the page a new notebook starts with; a file that adds nothing leaves just that one.
    Require(book.index.Count() == 1 + added);
    for (std::uint16_t i = 0; i < book.index.Count(); ++i)
        ReadPage(book, i);
}

}  // namespace

void ExerciseNotebookFile(std::span<const std::uint8_t> bytes, const std::string& directory) {
    const std::string input = directory + "/INPUT.NBK";
    {
        // The inner block closes the stream, so the bytes are in the file before the notebook
        // opens it.
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    OpenStoreSave(input, directory);
    Merge(input);
}

}  // namespace ovnb::test
