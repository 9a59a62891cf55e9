#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "notebook/filereader.h"
#include "notebook/heapblock.h"

// A page body as the notebook file and the TempFile hold it:
//
//   byteCount   2  picture bytes; 0: no picture, and the next four fields are absent
//   width       2  in pixels
//   height      2
//   left        2  signed, in eighths of the average character width
//   top         2  signed, in eighths of the line height
//   bits        byteCount bytes: rows from the top, each padded to whole 16-bit words, most
//               significant bit leftmost, 1 white
//   length L    2  text length (at most 2048 in the files the notebook writes)
//   text        L  Windows-1252 characters, lines ended by carriage return and line feed
namespace ovnb {

inline constexpr std::size_t kMaxPageText = 2048;
// A text buffer: the longest text and its zero byte.
inline constexpr std::uint32_t kTextBufferSize = kMaxPageText + 1;

// The display's system font, in which picture positions are stored.
struct DisplayMetrics {
    int charWidth = 8;
    int lineHeight = 16;
};

struct PagePicture {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t left = 0;  // pixels of the page area
    std::int16_t top = 0;
    std::uint16_t byteCount = 0;
    HeapBlock image;  // height rows of the bits; empty: no picture

    bool HasImage() const { return static_cast<bool>(image); }
};

// Bytes of one row of a picture `width` pixels wide.
inline std::uint32_t PictureRowBytes(std::uint16_t width) {
    return 2u * ((width + 15u) / 16u);
}

// Positions between pixels and the stored eighths, truncated toward zero and kept in the
// 16-bit range.
std::int16_t StoredPosition(std::int16_t pixels, int unit);
std::int16_t PixelPosition(std::int16_t stored, int unit);

enum class PictureRead { None, Made, Unreadable };

// Reads a body from `reader` into the picture and the text buffer (at least kTextBufferSize
// bytes; the first 2048 characters and a zero byte). A body cut short reads as far as the file
// goes. Unreadable: the page has a picture that could not be made (no memory, or bits too few
// for its size); its text is read all the same.
PictureRead ReadBody(FileReader& reader, const DisplayMetrics& metrics, PagePicture& picture,
                     std::span<std::uint8_t> text);

// Appends a body with the picture (when it has an image) and the first 2048 characters of the
// text.
void AppendBody(std::vector<std::uint8_t>& out, const DisplayMetrics& metrics,
                const PagePicture& picture, std::string_view text);

// Copies the body at the reader's position into `out` as it is; a body cut short by the end of
// its file is copied as far as it can be read whole: without its picture when the bits are cut,
// with the text that is there.
void CopyBody(FileReader& reader, std::vector<std::uint8_t>& out);

// The body of a page that was never stored: no picture, no text.
void AppendEmptyBody(std::vector<std::uint8_t>& out);

}  // namespace ovnb
