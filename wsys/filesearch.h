#pragma once

#include <optional>
#include <string>

// Opening files by DOS-style names: "TIMEDATA.PAK" is looked for in the current directory
// first, then in the program's data directory, matching names case-insensitively
// (ov::FindInDirectory).
namespace wsys {

// The data directory: set explicitly, else $ORVANDEL_DATA_DIR, else <executable's
// directory>/../share/orvandel when that exists (an installed program), else the executable's
// directory (a build-tree run).
std::string DataDirectory();
void SetDataDirectory(const std::string& path);  // empty: back to the default

// A name with a directory part (either slash) is looked for in that directory only; a bare name
// in the current directory, then in the data directory. Returns the full path found.
std::optional<std::string> SearchFile(const std::string& name);

}  // namespace wsys
