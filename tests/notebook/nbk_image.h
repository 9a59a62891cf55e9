#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Notebook files built byte by byte, as the format lays them out, for the tests to read and to
// compare the notebook's own files against.
namespace ovnb::test {

struct ImagePicture {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t storedLeft = 0;
    std::int16_t storedTop = 0;
    std::vector<std::uint8_t> bits;  // byteCount is its size
};

struct ImagePage {
    std::string title;
    std::uint16_t serial = 0;
    std::string text;
    std::optional<ImagePicture> picture;
    std::array<std::uint8_t, 4> reserved{};
};

// One body: byte count, picture fields and bits, text length and text.
std::vector<std::uint8_t> BodyImage(const ImagePage& page);
// "MGC", the count, the entries and the bodies right behind them in index order.
std::vector<std::uint8_t> NotebookImage(const std::vector<ImagePage>& pages);
// The pages of a notebook file the notebook wrote, in index order; none when it is not one.
std::vector<ImagePage> ReadNotebookImage(const std::vector<std::uint8_t>& file);

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void PutLong(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
inline std::size_t EntryAt(std::size_t i) {
    return 5 + 52 * i;
}

}  // namespace ovnb::test
