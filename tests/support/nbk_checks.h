#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "notebook/notebook.h"

// The promises the notebook's file code keeps, as checks for the fuzz targets and the tests that
// replay their finds: a broken one aborts the process, so that both catch it alike.
namespace ovnb::test {

void Require(bool promise);

// A page as it reads: its title, text and picture.
struct Page {
    std::string title;
    std::string text;
    std::vector<std::uint8_t> bits;
    std::uint16_t width = 0, height = 0;
    std::int16_t left = 0, top = 0;
    bool operator==(const Page&) const = default;
};

// An untitled notebook of one new page with its TempFile, on 7 x 16 pixel characters; its
// messages go to `report`.
Notebook NewNotebook(Reporter report = [](int, std::string_view, std::string_view) {});
// Reads the page at index position i; its text must end within the buffer and hold at most 2048
// characters.
Page ReadPage(Notebook& book, std::uint16_t i);
// Stores the page again as leaving it after a change does.
void StoreAgain(Notebook& book, std::uint16_t i);
std::vector<std::uint8_t> ReadAll(const std::string& path);
// A file the notebook wrote: the bodies right behind the index, in its order, up to the end.
void RequireWellFormed(const std::vector<std::uint8_t>& file);

// A directory of its own for a fuzz target's files, also its TempFiles' runtime directory: under
// TMPDIR when it is set, else in memory where there is such a file system, since every input is
// saved several times.
std::string FuzzDirectory(const std::string& name);

}  // namespace ovnb::test
