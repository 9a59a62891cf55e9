/*
 * Translates page bodies between their stored bytes and a PagePicture with its text. ReadBody and
 * AppendBody are the two directions, while CopyBody carries a body over as bytes without making a
 * picture. Reading runs strictly forward: the text length is found only once the picture's bytes
 * are passed, so a picture that cannot be made is still skipped by its byteCount.
 */
#include "notebook/pagebody.h"

#include <algorithm>
#include <cstring>

#include "foundation/record.h"

namespace ovnb {
namespace {

std::int16_t Clamp16(long value) {
    return static_cast<std::int16_t>(std::clamp<long>(value, -32768, 32767));
}

void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
}

// The picture's fields and bits; the reader stands behind the bits afterwards, or the body
// ends inside them (false).
bool ReadPicture(FileReader& reader, std::uint16_t byteCount, const DisplayMetrics& metrics,
                 PagePicture& picture, PictureRead& result) {
    std::uint8_t fields[8];
    if (!reader.Read(fields, sizeof fields)) return false;
    picture.width = ov::ReadWord(fields, 0);
    picture.height = ov::ReadWord(fields, 2);
    picture.left =
        PixelPosition(static_cast<std::int16_t>(ov::ReadWord(fields, 4)), metrics.charWidth);
    picture.top =
        PixelPosition(static_cast<std::int16_t>(ov::ReadWord(fields, 6)), metrics.lineHeight);
    picture.byteCount = byteCount;
    // A picture 20 pixels wide has rows of 4 bytes, so 10 rows need 40. The largest size, 65535
    // rows of 8192 bytes, still fits in 32 bits.
    const std::uint32_t needed = picture.height * PictureRowBytes(picture.width);
    // Without width or height there is nothing to make: the result stays None and the text follows
    // as usual.
    if (needed == 0) return reader.Skip(byteCount);
    // Bits too few for the picture's size cannot make it; the rest of the page still can.
    HeapBlock image = needed <= byteCount ? HeapBlock(needed) : HeapBlock();
    if (!image) {
        result = PictureRead::Unreadable;
        return reader.Skip(byteCount);
    }
    // Bytes beyond the rows are passed over, not kept; the check above ensures that the
    // subtraction cannot go below zero.
    if (!reader.Read(image.data(), needed) || !reader.Skip(byteCount - needed)) {
        result = PictureRead::Unreadable;
        return false;
    }
    picture.image = std::move(image);
    result = PictureRead::Made;
    return true;
}

}  // namespace

std::int16_t StoredPosition(std::int16_t pixels, int unit) {
    // With a unit of 16, 20 pixels become 10 eighths and come back as 20. With a unit of 7, 10
    // pixels become 11 and come back as 9, as both divisions truncate. A unit of 0 gives 0 instead
    // of a division by zero.
    return unit > 0 ? Clamp16(pixels * 8L / unit) : 0;
}

std::int16_t PixelPosition(std::int16_t stored, int unit) {
    return Clamp16(static_cast<long>(stored) * unit / 8);
}

PictureRead ReadBody(FileReader& reader, const DisplayMetrics& metrics, PagePicture& picture,
                     std::span<std::uint8_t> text) {
    text[0] = 0;
    PictureRead result = PictureRead::None;
    std::uint16_t byteCount = 0;
    if (!reader.ReadWord(byteCount)) return result;
    if (byteCount != 0 && !ReadPicture(reader, byteCount, metrics, picture, result)) return result;
    std::uint16_t length = 0;
    if (!reader.ReadWord(length)) return result;
    // One byte of the buffer is kept back for the zero, so the buffer must not be empty.
    std::size_t wanted = std::min<std::size_t>({length, kMaxPageText, text.size() - 1});
    text[reader.ReadUpTo(text.data(), wanted)] = 0;
    return result;
}

void AppendBody(std::vector<std::uint8_t>& out, const DisplayMetrics& metrics,
                const PagePicture& picture, std::string_view text) {
    if (picture.HasImage()) {
        AppendWord(out, picture.byteCount);
        AppendWord(out, picture.width);
        AppendWord(out, picture.height);
        AppendWord(out,
                   static_cast<std::uint16_t>(StoredPosition(picture.left, metrics.charWidth)));
        AppendWord(out,
                   static_cast<std::uint16_t>(StoredPosition(picture.top, metrics.lineHeight)));
        const std::size_t bits = out.size();
        // The image may hold fewer bytes than byteCount, since ReadPicture keeps only the rows.
        // The remainder stays zero, so that the bits are as long as the count written before them.
        out.resize(bits + picture.byteCount, 0);
        std::memcpy(out.data() + bits, picture.image.data(),
                    std::min<std::size_t>(picture.byteCount, picture.image.size()));
    } else {
        AppendWord(out, 0);
    }
    text = text.substr(0, std::min(text.size(), kMaxPageText));
    AppendWord(out, static_cast<std::uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void CopyBody(FileReader& reader, std::vector<std::uint8_t>& out) {
    std::uint16_t byteCount = 0;
    if (!reader.ReadWord(byteCount)) return AppendEmptyBody(out);
    const std::size_t start = out.size();
    AppendWord(out, byteCount);
    if (byteCount != 0) {
        out.resize(start + 2 + 8 + byteCount);
        if (!reader.Read(out.data() + start + 2, 8 + std::size_t{byteCount})) {
            // Takes back the count and the partial bits; a count without all its bytes would make
            // the next reader take text for picture.
            out.resize(start);
            return AppendEmptyBody(out);
        }
    }
    std::uint16_t length = 0;
    if (!reader.ReadWord(length)) return AppendWord(out, 0);
    const std::size_t lengthAt = out.size();
    out.resize(lengthAt + 2 + length);
    std::size_t got = reader.ReadUpTo(out.data() + lengthAt + 2, length);
    out.resize(lengthAt + 2 + got);
    // The length written is what was found: a text of 500 with 120 bytes left in the file is
    // stored as 120. The limit of 2048 is not applied here.
    ov::WriteWord(out.data(), lengthAt, static_cast<std::uint16_t>(got));
}

void AppendEmptyBody(std::vector<std::uint8_t>& out) {
    AppendWord(out, 0);
    AppendWord(out, 0);
}

}  // namespace ovnb
