#include "wsys/runtime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace wsys {
namespace {

std::string overrideDirectory;

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string RuntimeDirectory() {
    if (!overrideDirectory.empty()) return overrideDirectory;
    std::string directory = FromEnvironment("ORVANDEL_RUNTIME_DIR");
    if (directory.empty()) directory = FromEnvironment("XDG_RUNTIME_DIR");
    if (directory.empty()) {
        directory = "/tmp/orvandel-" + std::to_string(getuid());
        mkdir(directory.c_str(), 0700);
    }
    return directory;
}

void SetRuntimeDirectory(const std::string& path) {
    overrideDirectory = path;
}

}  // namespace wsys
