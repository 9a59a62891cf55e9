/*
 * Compares and searches texts without regard to ASCII case, counts digits and trims blanks.
 * CompareNoCase does the work for EqualNoCase, and through it for FindInListNoCase, while
 * MatchPrefixNoCase walks both texts itself. No state is kept between calls.
 */
#include "foundation/text.h"

namespace ov {
namespace {

int Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The character at `i`, or the terminator 0 past the end, as the stored texts end.
int At(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    // A 0 byte inside one text compares equal to the end of a shorter one, so the lengths must
    // agree too.
    return CompareNoCase(a, b) == 0 && a.size() == b.size();
}

// The shorter text reads as 0 past its end and so sorts first: "ab" against "abc" gives 0 - 'C',
// which is -67.
int CompareNoCase(std::string_view a, std::string_view b) {
    for (std::size_t i = 0;; ++i) {
        int difference = Upper(static_cast<unsigned char>(At(a, i))) -
                         Upper(static_cast<unsigned char>(At(b, i)));
        if (difference != 0 || i >= a.size()) return difference;
    }
}

// Text longer than `word` matches as well: with minimum 2, "tu" and "tuesdays" match "tuesday",
// but "t" does not.
bool MatchPrefixNoCase(std::string_view text, std::string_view word, int minimum) {
    std::size_t compared = 0;
    for (; compared < text.size() && compared < word.size(); ++compared) {
        if (Upper(static_cast<unsigned char>(text[compared])) !=
            Upper(static_cast<unsigned char>(word[compared])))
            return false;
    }
    return static_cast<int>(compared) >= minimum;
}

int FindInListNoCase(std::string_view text, std::initializer_list<std::string_view> list) {
    int position = 1;
    for (std::string_view entry : list) {
        if (EqualNoCase(text, entry)) return position;
        ++position;
    }
    return 0;
}

// The result is the length, not the number's value: "007" gives 3.
int IsAllDigits(std::string_view text) {
    if (text.empty()) return 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
    }
    return static_cast<int>(text.size());
}

std::string TrimBlanks(std::string text) {
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    return text.substr(first);
}

}  // namespace ov
