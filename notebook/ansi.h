#pragma once

#include <string>
#include <string_view>

// Upper-casing in the notebook's character set, Windows-1252: the ASCII letters and the
// accented letters that have a capital in the set.
namespace ovnb {

char AnsiUpper(char c);
std::string AnsiUpper(std::string_view text);

// The first position p with from <= p < before where `sought` stands in `text`, whole, its
// characters equal to the text's when both are upper-cased; npos when there is none (or nothing
// is sought).
std::size_t AnsiFind(std::string_view text, std::string_view sought, std::size_t from = 0,
                     std::size_t before = std::string_view::npos);

}  // namespace ovnb
