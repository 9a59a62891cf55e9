#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// How the data files are found: by DOS-style name, the way the platform's file open searches.
namespace ov {

struct FileLocator {
    // The full path of the named file, or nothing when the search does not find it.
    std::function<std::optional<std::string>(const std::string& name)> find;
    // Where a data file that was not found is created: the first directory searched.
    std::string homeDirectory;
};

// Searches the directories in order, matching names without regard to case; the first
// directory is the home directory.
FileLocator SearchDirectories(std::vector<std::string> directories);

// `directory` joined with `name`.
std::string PathInDirectory(const std::string& directory, const std::string& name);

}  // namespace ov
