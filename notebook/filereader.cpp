/*
 * Reads a file through pread at a position each FileReader keeps for itself, so the descriptor's
 * own offset is neither used nor moved. Read and Skip first ask Remaining whether the bytes are
 * there, while ReadUpTo takes what it can get.
 */
#include "notebook/filereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "foundation/record.h"
#include "notebook/nbkname.h"

namespace ovnb {

std::uint64_t FileReader::Remaining() const {
    struct stat info {};
    // A position beyond the end counts as nothing left, which also keeps the unsigned subtraction
    // from wrapping round.
    if (fstat(fd_, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < position_) return 0;
    return static_cast<std::uint64_t>(info.st_size) - position_;
}

std::size_t FileReader::ReadUpTo(void* out, std::size_t count) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = pread(fd_, bytes + done, count - done, static_cast<off_t>(position_ + done));
        if (got < 0 && errno == EINTR) continue;
        // End of file and a read error both stop here, and the bytes read so far still count.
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
    // The file can shrink or fail after the length check, so the position is put back.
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

std::unique_ptr<ov::FileDescriptor> OpenFileToRead(const std::string& path, std::string& found) {
    std::optional<std::string> existing = FindExisting(path);
    // The name as given comes first; only when "README." is not found is "README" tried.
    if (!existing && path.ends_with('.')) existing = FindExisting(path.substr(0, path.size() - 1));
    if (!existing) return nullptr;
    // Not blocking: a name that turns out to be a pipe must not hang the notebook.
    auto file = std::make_unique<ov::FileDescriptor>(
        open(existing->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file->get() < 0 || fstat(file->get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    found = *existing;
    return file;
}

}  // namespace ovnb
