/*
 * Makes uniquely named temporary folders and removes them with their contents when the owning
 * object goes.
 */
#include "tests/support/scratch.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ov::test {

std::string MakeScratchDirectory(std::string_view name) {
    const char* temporary = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the folder would land in the root.
    std::string pattern = (temporary != nullptr && *temporary != '\0' ? temporary : "/tmp");
    pattern += "/";
    pattern += name;
    pattern += "-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    return pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // A test may have taken its rights away to see a refusal.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace ov::test
