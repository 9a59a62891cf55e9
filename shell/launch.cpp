/*
 * Finds the notebook program, checks the free memory and starts it. StartNotebook gathers the
 * surroundings (own directory, PATH, free memory) and passes them as plain values to the search
 * and the launch, which can therefore be run with other values.
 */
#include "shell/launch.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "foundation/report.h"
#include "foundation/starttoken.h"
#include "wsys/launch.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotebookProgram = "ovnb";
// The free memory the notebook needs to start.
constexpr std::uint64_t kNotebookMemory = 0x20000;

std::optional<std::string> ProgramIn(const std::string& directory) {
    // An empty directory would make the path relative and find a program in the current directory;
    // an empty PATH entry is skipped for the same reason.
    if (directory.empty()) return std::nullopt;
    std::error_code error;
    fs::path program = fs::path(directory) / kNotebookProgram;
    if (!fs::is_regular_file(program, error)) return std::nullopt;
    return program.string();
}

std::string OwnDirectory() {
    std::error_code error;
    // If the link cannot be read, the result is empty, which ProgramIn skips, leaving the PATH.
    return fs::read_symlink("/proc/self/exe", error).parent_path().string();
}

std::uint64_t FreeMemory() {
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    // When sysconf cannot tell, the threshold itself is returned, which just passes the launch
    // test.
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : kNotebookMemory;
}

}  // namespace

std::optional<std::string> FindNotebookProgram(const std::string& ownDirectory,
                                               const std::string& searchPath) {
    if (auto beside = ProgramIn(ownDirectory)) return beside;
    std::istringstream path(searchPath);
    for (std::string directory; std::getline(path, directory, ':');) {
        if (auto found = ProgramIn(directory)) return found;
    }
    return std::nullopt;
}

int LaunchNotebook(const std::optional<std::string>& program, std::uint64_t freeMemory) {
    if (!program) return ShowWarning("Cannot find OVNB.exe, which is required to run Notebook.");
    if (freeMemory < kNotebookMemory)
        return ShowWarning("Not enough free memory to run Notebook at this time.");
    if (!wsys::StartProgram(*program, {std::string(kNotebookStartToken)}))
        return ShowWarning("Unable to start Notebook at this time.");
    return 1;
}

int StartNotebook() {
    // getenv gives null when PATH is unset, and a std::string must not be built from null.
    const char* path = std::getenv("PATH");
    return LaunchNotebook(FindNotebookProgram(OwnDirectory(), path != nullptr ? path : ""),
                          FreeMemory());
}

}  // namespace ov
