#include "wsys/runtime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace wsys {
namespace {

std::string overrideDirectory;

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A shared temporary directory is open to everyone: a name there may have been taken by
// another user, or be a link to somewhere else. Only a real directory of this user is used,
// and only once nobody else may look into it, as other desktop programs do.
bool IsPrivateDirectory(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    return (info.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0;
}

std::string FallbackDirectory() {
    std::string base = FromEnvironment("TMPDIR");
    if (base.empty()) base = "/tmp";
    std::string directory = base + "/orvandel-" + std::to_string(getuid());
    mkdir(directory.c_str(), 0700);
    if (IsPrivateDirectory(directory)) return directory;
    static bool told = false;
    if (!told) {
        std::fprintf(stderr, "orvandel: %s is not a private directory of this user; not used\n",
                     directory.c_str());
        told = true;
    }
    return std::string();
}

}  // namespace

std::string RuntimeDirectory() {
    if (!overrideDirectory.empty()) return overrideDirectory;
    std::string directory = FromEnvironment("ORVANDEL_RUNTIME_DIR");
    if (directory.empty()) directory = FromEnvironment("XDG_RUNTIME_DIR");
    if (directory.empty()) directory = FallbackDirectory();
    return directory;
}

void SetRuntimeDirectory(const std::string& path) {
    overrideDirectory = path;
}

}  // namespace wsys
