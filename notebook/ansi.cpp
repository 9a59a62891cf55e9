#include "notebook/ansi.h"

namespace ovnb {

char AnsiUpper(char c) {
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

}  // namespace ovnb
