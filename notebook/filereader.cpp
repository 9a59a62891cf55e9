#include "notebook/filereader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "foundation/record.h"

namespace ovnb {

std::uint64_t FileReader::Remaining() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < position_) return 0;
    return static_cast<std::uint64_t>(info.st_size) - position_;
}

std::size_t FileReader::ReadUpTo(void* out, std::size_t count) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = pread(fd_, bytes + done, count - done, static_cast<off_t>(position_ + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    position_ += done;
    return done;
}

bool FileReader::Read(void* out, std::size_t count) {
    if (Remaining() < count) return false;
    std::uint64_t start = position_;
    if (ReadUpTo(out, count) == count) return true;
    position_ = start;
    return false;
}

bool FileReader::ReadWord(std::uint16_t& word) {
    std::uint8_t bytes[2];
    if (!Read(bytes, 2)) return false;
    word = ov::ReadWord(bytes, 0);
    return true;
}

bool FileReader::Skip(std::size_t count) {
    if (Remaining() < count) return false;
    position_ += count;
    return true;
}

}  // namespace ovnb
