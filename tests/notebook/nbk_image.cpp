/*
 * Builds notebook files in memory and takes them apart again, independently of the notebook's own
 * code. NotebookImage lays out a 5-byte header, one 52-byte entry per page and then the bodies,
 * and BodyImage makes each body. ReadNotebookImage follows the offsets in the entries back to the
 * bodies. Numbers are stored low byte first throughout.
 */
#include "tests/notebook/nbk_image.h"

#include <algorithm>

namespace ovnb::test {
namespace {

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The shift binds tighter than the OR, so bytes 34 12 (hex) give 0x1234. at() throws when a
    // damaged file points outside its bytes.
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

}  // namespace

// Overwrites two bytes that must already exist; AppendWord is the one that grows the vector.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLong(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    PutWord(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    PutWord(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::vector<std::uint8_t> BodyImage(const ImagePage& page) {
    std::vector<std::uint8_t> body;
    if (page.picture) {
        const ImagePicture& p = *page.picture;
        AppendWord(body, static_cast<std::uint16_t>(p.bits.size()));
        AppendWord(body, p.width);
        AppendWord(body, p.height);
        AppendWord(body, static_cast<std::uint16_t>(p.storedLeft));
        AppendWord(body, static_cast<std::uint16_t>(p.storedTop));
        body.insert(body.end(), p.bits.begin(), p.bits.end());
    } else {
        // A zero byte count stands for no picture, and the text length follows it directly without
        // the four picture fields.
        AppendWord(body, 0);
    }
    AppendWord(body, static_cast<std::uint16_t>(page.text.size()));
    body.insert(body.end(), page.text.begin(), page.text.end());
    return body;
}

std::vector<std::uint8_t> NotebookImage(const std::vector<ImagePage>& pages) {
    std::vector<std::uint8_t> file{'M', 'G', 'C'};
    AppendWord(file, static_cast<std::uint16_t>(pages.size()));
    // EntryAt(count) is the end of the index: two pages give 5 + 104 = 109. The zero fill also
    // supplies the flag byte at +10 and the zeros behind the titles.
    file.resize(EntryAt(pages.size()), 0);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::size_t at = EntryAt(i);
        std::copy(pages[i].reserved.begin(), pages[i].reserved.end(), file.begin() + at);
        PutWord(file, at + 4, pages[i].serial);
        // The body is appended below, so the present size is its offset. This has to be taken
        // before the insert.
        PutLong(file, at + 6, static_cast<std::uint32_t>(file.size()));
        // The title field runs from +11 to +51, so at most 40 characters fit with their closing
        // zero. A longer title would run into the next entry.
        std::copy(pages[i].title.begin(), pages[i].title.end(), file.begin() + at + 11);
        std::vector<std::uint8_t> body = BodyImage(pages[i]);
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

std::vector<ImagePage> ReadNotebookImage(const std::vector<std::uint8_t>& file) {
    std::vector<ImagePage> pages;
    // The size is tested first, as comparing the signature and reading the count need five bytes.
    if (file.size() < 5 || !std::equal(file.begin(), file.begin() + 3, "MGC")) return pages;
    for (std::size_t i = 0; i < WordAt(file, 3); ++i) {
        const std::size_t at = EntryAt(i);
        ImagePage page;
        std::copy(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4,
                  page.reserved.begin());
        page.serial = WordAt(file, at + 4);
        const char* title = reinterpret_cast<const char*>(file.data() + at + 11);
        page.title.assign(title, std::find(title, title + 40, '\0'));
        // The high word is widened before the shift, so that offsets above 65535 come out whole.
        std::size_t body = WordAt(file, at + 6) | std::size_t{WordAt(file, at + 8)} << 16;
        const std::uint16_t byteCount = WordAt(file, body);
        body += 2;
        if (byteCount != 0) {
            ImagePicture picture;
            picture.width = WordAt(file, body);
            picture.height = WordAt(file, body + 2);
            picture.storedLeft = static_cast<std::int16_t>(WordAt(file, body + 4));
            picture.storedTop = static_cast<std::int16_t>(WordAt(file, body + 6));
            picture.bits.assign(file.begin() + static_cast<long>(body) + 8,
                                file.begin() + static_cast<long>(body) + 8 + byteCount);
            page.picture = picture;
            // Skips four words and the bits. With 6 bytes of bits the text length lies 2 + 8 + 6 =
            // 16 bytes into the body.
            body += 8 + byteCount;
        }
        const std::uint16_t length = WordAt(file, body);
        page.text.assign(file.begin() + static_cast<long>(body) + 2,
                         file.begin() + static_cast<long>(body) + 2 + length);
        pages.push_back(page);
    }
    return pages;
}

}  // namespace ovnb::test
