#pragma once

#include <string>
#include <string_view>

// Titles and notes are stored in the single-byte Windows-1252 character set, so that a title
// of 79 characters takes 79 bytes in the data file. Text shown or typed on today's desktop is
// UTF-8; these convert at that boundary.
namespace ov {

std::string Windows1252ToUtf8(std::string_view text);
// Characters the set cannot hold become '?'; malformed UTF-8 bytes too.
std::string Utf8ToWindows1252(std::string_view text);
// A stored title for a line of plain text (a terminal, a text file): UTF-8 with its control
// characters as '?', so that it can neither send escape sequences nor break the line.
std::string PrintableUtf8(std::string_view text);
// Text of the system (a file name) for a line of plain text: its control characters and the
// bytes that are no UTF-8 as '?'.
std::string PrintableText(std::string_view text);

}  // namespace ov
