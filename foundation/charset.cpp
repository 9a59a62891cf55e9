/*
 * Converts text between Windows-1252 and UTF-8 with a Unicode code point as the middle step.
 * Towards UTF-8, a byte becomes a code point and is then encoded in one to four bytes; the other
 * way, a sequence is decoded and the byte for its code point is looked up. The printable variants
 * run on the same helpers and put '?' for control characters. Bad input is not reported: it too
 * turns into '?'.
 */
#include "foundation/charset.h"

#include <cstdint>

namespace ov {
namespace {

// Code points of the bytes 0x80..0x9F; 0 where the set leaves a byte undefined.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80..0x9F a byte equals its code point. 0x80 gives U+20AC from the table; 0x81 is
// undefined there and gives '?'.
char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80] != 0 ? kHighControls[byte - 0x80] : U'?';
    return byte;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC comes out as E2 82 AC: the top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // The 0 entries for undefined bytes cannot match here, because a code point of 0 has already
    // returned above.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes one UTF-8 sequence at `i`, advancing past it; a malformed sequence gives '?' and
// advances by one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // Length 0 means a stray continuation byte or a lead of 0xF8 and up. The size test must come
    // before the loop, which reads length - 1 bytes past the lead.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return U'?';
    }
    // Strips the length marker from the lead: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        // Skipping the lead alone lets the following byte be decoded afresh: C3 41 gives '?' and
        // then 'A'.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return U'?';
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out += ByteOf(NextCodePoint(text, i));
    return out;
}

std::string PrintableUtf8(std::string_view text) {
    std::string printable(text);
    for (char& c : printable) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return Windows1252ToUtf8(printable);
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        // In Unicode 0x80..0x9F are control characters as well, unlike the Windows-1252 bytes of
        // PrintableUtf8, so they are tested here.
        const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
        AppendUtf8(out, control ? U'?' : c);
    }
    return out;
}

}  // namespace ov
