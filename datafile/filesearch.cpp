/*
 * Builds a locator that keeps its own directory list, so it can outlive the caller's; without
 * directories, home is ".".
 */
#include "datafile/filesearch.h"

namespace ov {

FileLocator SearchDirectories(std::vector<std::string> directories) {
    FileLocator locator;
    locator.homeDirectory = directories.empty() ? std::string(".") : directories.front();
    locator.find = [directories = std::move(directories)](const std::string& name) {
        return FindInDirectories(directories, name);
    };
    return locator;
}

}  // namespace ov
