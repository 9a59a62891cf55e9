#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Case-blind matching (ASCII letters only are folded) and trimming, for the parsers, the
// dialog fields and the title order of the activity lists.
namespace ov {

bool EqualNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
bool MatchPrefixNoCase(std::string_view text, std::string_view word, int minimum);
int FindInListNoCase(std::string_view text, std::initializer_list<std::string_view> list);
int IsAllDigits(std::string_view text);
// Cuts trailing blanks off `text` and returns the rest from its first non-blank character.
std::string TrimBlanks(std::string text);

}  // namespace ov
