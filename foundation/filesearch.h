#pragma once

#include <optional>
#include <string>
#include <vector>

// Finding files by DOS-style names: the file system keeps the case of a name, the programs'
// names ignore it ("TIMEDATA.PAK" finds timedata.pak). The one search the programs, the tools
// and the tests all use.
namespace ov {

// `directory` joined with `name`.
std::string PathInDirectory(const std::string& directory, const std::string& name);

// The full, normalised path of the regular file of `directory` (empty: the current one) whose
// name equals `name` ignoring case, or nothing. The exact spelling wins; among other spellings
// of one name the first in sorted order is taken, so the choice is stable.
std::optional<std::string> FindInDirectory(const std::string& directory, const std::string& name);

// The same in each directory in turn: the first directory that has such a file gives it.
std::optional<std::string> FindInDirectories(const std::vector<std::string>& directories,
                                             const std::string& name);

}  // namespace ov
