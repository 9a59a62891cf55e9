#pragma once

#include <string>
#include <string_view>

// Upper-casing in the notebook's character set, Windows-1252: the ASCII letters and the
// accented letters that have a capital in the set.
namespace ovnb {

char AnsiUpper(char c);
std::string AnsiUpper(std::string_view text);

}  // namespace ovnb
