#pragma once

#include <string>

// The system profile: a real INI file of sections and keys, by default
// $XDG_CONFIG_HOME/orvandel/win.ini (~/.config/orvandel/win.ini), or $ORVANDEL_PROFILE.
// Sections and keys match ignoring case, as in the old profile. The file is read and written
// whole; one of more than 1 MiB is refused rather than cut.
namespace wsys {

std::string ProfilePath();
void SetProfilePath(const std::string& path);  // empty: back to the default

// The fallback also when the profile cannot be read.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback);
// Writes the file whole, safely (a scratch file renamed into place, through a link to the
// file it names); false when the profile cannot be read whole or written, or when the entry
// could not be read back as written (line breaks, '=' in the key, ']' in the section).
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace wsys
