/*
 * Upper-cases by arithmetic on the byte value, without the C locale, and searches by folding one
 * pair of characters at a time, so no upper-cased copy of either text is made.
 */
#include "notebook/ansi.h"

#include <algorithm>

namespace ovnb {

char AnsiUpper(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and miss the ranges below.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 32);
    // à..þ, except the division sign ÷, have their capitals 32 below.
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<char>(byte - 32);
    switch (byte) {
        case 0x9A:  // š
        case 0x9C:  // œ
        case 0x9E:  // ž
            return static_cast<char>(byte - 16);
        case 0xFF:  // ÿ
            return static_cast<char>(0x9F);
        default:
            return c;
    }
}

std::string AnsiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = AnsiUpper(c);
    return upper;
}

std::size_t AnsiFind(std::string_view text, std::string_view sought, std::size_t from,
                     std::size_t before) {
    if (sought.empty() || text.size() < sought.size()) return std::string_view::npos;
    // One past the last start where `sought` still fits: 5 characters searched for 2 give 4, so
    // starts 0 to 3. The size test above keeps the subtraction from wrapping.
    const std::size_t last = std::min(text.size() - sought.size() + 1, before);
    for (std::size_t p = from; p < last; ++p) {
        std::size_t i = 0;
        while (i < sought.size() && AnsiUpper(text[p + i]) == AnsiUpper(sought[i]))
            ++i;
        if (i == sought.size()) return p;
    }
    return std::string_view::npos;
}

}  // namespace ovnb
