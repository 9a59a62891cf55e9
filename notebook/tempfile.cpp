#include "notebook/tempfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "wsys/runtime.h"

namespace ovnb {
namespace {

// An unnamed file in the directory; where the file system cannot make one, a named one made
// exclusively and unlinked at once.
int CreateIn(const std::string& directory) {
    int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = directory + "/ovnb-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

// Cuts the file back; should that fail, the bytes behind `size` stay where no entry points.
void CutBack(int fd, off_t size) {
    while (ftruncate(fd, size) != 0 && errno == EINTR) {
    }
}

std::vector<std::string> Directories() {
    std::vector<std::string> directories{wsys::RuntimeDirectory()};
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0')
        directories.emplace_back(tmp);
    directories.emplace_back("/tmp");
    return directories;
}

}  // namespace

std::unique_ptr<TempFile> TempFile::Create() {
    for (const std::string& directory : Directories()) {
        int fd = CreateIn(directory);
        if (fd >= 0) return std::unique_ptr<TempFile>(new TempFile(fd));
    }
    return nullptr;
}

TempFile::~TempFile() {
    close(fd_);
}

std::optional<std::uint32_t> TempFile::Append(std::span<const std::uint8_t> bytes) {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return std::nullopt;
    const off_t start = info.st_size;
    // Positions in the index are 32-bit.
    if (static_cast<std::uint64_t>(start) + bytes.size() >
        std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written =
            pwrite(fd_, bytes.data() + done, bytes.size() - done, start + static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            CutBack(fd_, start);
            return std::nullopt;
        }
        done += static_cast<std::size_t>(written);
    }
    return static_cast<std::uint32_t>(start);
}

void TempFile::Empty() {
    CutBack(fd_, 0);
}

}  // namespace ovnb
