#include "wsys/filesearch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace wsys {
namespace {

namespace fs = std::filesystem;

std::string dataDirectoryOverride;

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

fs::path ExecutableDirectory() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : executable.parent_path();
}

}  // namespace

std::string DataDirectory() {
    if (!dataDirectoryOverride.empty()) return dataDirectoryOverride;
    if (const char* chosen = std::getenv("ORVANDEL_DATA_DIR");
        chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    fs::path directory = ExecutableDirectory();
    fs::path installed = directory.parent_path() / "share" / "orvandel";
    std::error_code error;
    if (fs::is_directory(installed, error)) return installed.lexically_normal().string();
    return directory.string();
}

void SetDataDirectory(const std::string& path) {
    dataDirectoryOverride = path;
}

std::optional<std::string> FindInDirectory(const std::string& directory, const std::string& name) {
    std::error_code error;
    fs::path base = fs::absolute(directory.empty() ? fs::path(".") : fs::path(directory), error);
    if (error) return std::nullopt;
    fs::path exact = base / name;
    if (fs::is_regular_file(exact, error)) return exact.lexically_normal().string();
    std::optional<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(base, error)) {
        std::string entryName = entry.path().filename().string();
        if (!SameNameIgnoringCase(entryName, name) || !entry.is_regular_file(error)) continue;
        // Several spellings of one name: take the first in sorted order, so the choice is stable.
        std::string path = entry.path().lexically_normal().string();
        if (!found || path < *found) found = path;
    }
    return found;
}

std::optional<std::string> SearchFile(const std::string& name) {
    std::string normalised = name;
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    std::size_t slash = normalised.rfind('/');
    if (slash != std::string::npos) {
        std::string directory = slash == 0 ? "/" : normalised.substr(0, slash);
        return FindInDirectory(directory, normalised.substr(slash + 1));
    }
    if (normalised.empty()) return std::nullopt;
    if (auto found = FindInDirectory(".", normalised)) return found;
    return FindInDirectory(DataDirectory(), normalised);
}

}  // namespace wsys
