/*
 * Joins paths and finds regular files by name whatever their letter case. FindInDirectories asks
 * FindInDirectory about one directory after another and stops at the first hit. Within a directory
 * the exact spelling is tried first, and the entries are listed and compared when that fails.
 */
#include "foundation/filesearch.h"

#include <filesystem>

#include "foundation/text.h"

namespace ov {

namespace fs = std::filesystem;

std::string PathInDirectory(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::optional<std::string> FindInDirectory(const std::string& directory, const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::error_code error;
    const fs::path base =
        fs::absolute(directory.empty() ? fs::path(".") : fs::path(directory), error);
    if (error) return std::nullopt;
    if (fs::is_regular_file(base / name, error)) return (base / name).lexically_normal().string();
    std::optional<std::string> found;
    // A directory that cannot be opened yields an empty listing, and so no file.
    for (const fs::directory_entry& entry : fs::directory_iterator(base, error)) {
        if (!EqualNoCase(entry.path().filename().string(), name)) continue;
        if (!entry.is_regular_file(error)) continue;
        std::string path = entry.path().lexically_normal().string();
        // The listing comes in no defined order, hence the smallest path is kept: of A.PAK and
        // a.pak, a search for "A.pak" takes A.PAK.
        if (!found || path < *found) found = std::move(path);
    }
    return found;
}

std::optional<std::string> FindInDirectories(const std::vector<std::string>& directories,
                                             const std::string& name) {
    for (const std::string& directory : directories) {
        if (auto path = FindInDirectory(directory, name)) return path;
    }
    return std::nullopt;
}

}  // namespace ov
