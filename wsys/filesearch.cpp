/*
 * Turns file names into full paths by choosing the directories to look in and leaving the match to
 * ov::FindInDirectory and ov::FindInDirectories. The data directory is worked out afresh for each
 * bare name, so a new override or environment value counts from the next search on.
 */
#include "wsys/filesearch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "foundation/filesearch.h"

namespace wsys {
namespace {

namespace fs = std::filesystem;

std::string dataDirectoryOverride;

fs::path ExecutableDirectory() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the current directory stands in.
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
    // From /opt/x/bin this gives /opt/x/share/orvandel.
    fs::path installed = directory.parent_path() / "share" / "orvandel";
    std::error_code error;
    if (fs::is_directory(installed, error)) return installed.lexically_normal().string();
    return directory.string();
}

void SetDataDirectory(const std::string& path) {
    dataDirectoryOverride = path;
}

std::optional<std::string> SearchFile(const std::string& name) {
    std::string normalised = name;
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    std::size_t slash = normalised.rfind('/');
    if (slash != std::string::npos) {
        // "/A.PAK" has its slash at 0, where substr would give an empty directory instead of the
        // root.
        std::string directory = slash == 0 ? "/" : normalised.substr(0, slash);
        return ov::FindInDirectory(directory, normalised.substr(slash + 1));
    }
    return ov::FindInDirectories({".", DataDirectory()}, normalised);
}

}  // namespace wsys
