#include "datafile/filesearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include "foundation/text.h"

namespace ov {
namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The exact name when it exists, else the first entry whose name matches without case.
std::optional<std::string> FindInDirectory(const std::string& directory, const std::string& name) {
    std::string exact = PathInDirectory(directory, name);
    if (IsRegularFile(exact)) return exact;
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = readdir(listing)) {
        if (EqualNoCase(entry->d_name, name) == 0) continue;
        std::string path = PathInDirectory(directory, entry->d_name);
        if (IsRegularFile(path)) {
            found = path;
            break;
        }
    }
    closedir(listing);
    return found;
}

}  // namespace

std::string PathInDirectory(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

FileLocator SearchDirectories(std::vector<std::string> directories) {
    FileLocator locator;
    locator.homeDirectory = directories.empty() ? std::string(".") : directories.front();
    locator.find = [directories = std::move(directories)](const std::string& name) {
        for (const std::string& directory : directories) {
            if (auto path = FindInDirectory(directory, name)) return path;
        }
        return std::optional<std::string>{};
    };
    return locator;
}

}  // namespace ov
