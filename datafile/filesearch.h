#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/filesearch.h"

// How the loader finds the data files: by DOS-style name, the way the platform's file open
// searches.
namespace ov {

struct FileLocator {
    // The full path of the named file, or nothing when the search does not find it.
    std::function<std::optional<std::string>(const std::string& name)> find;
    // Where a data file that was not found is created: the first directory searched.
    std::string homeDirectory;
};

// Searches the directories in order with FindInDirectories; the first directory is the home
// directory.
FileLocator SearchDirectories(std::vector<std::string> directories);

}  // namespace ov
