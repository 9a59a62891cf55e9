/*
 * Reads a file through a position of its own and finds and opens the files to be read that way.
 * Read, ReadWord and Skip first compare their length with Remaining and move the position only on
 * success, while ReadUpTo takes what it can get. OpenFileToRead accepts only regular files, which
 * is what makes the size from fstat a usable limit.
 */
#include "notebook/filereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/record.h"
#include "foundation/text.h"
#include "notebook/nbkname.h"

namespace ovnb {

std::uint64_t FileReader::Remaining() const {
    struct stat info {};
    // The size is asked for anew each time, so a file that grows or shrinks is noticed. A position
    // beyond the end gives 0, where the unsigned subtraction would wrap to a huge number.
    if (fstat(fd_, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < position_) return 0;
    return static_cast<std::uint64_t>(info.st_size) - position_;
}

std::size_t FileReader::ReadUpTo(void* out, std::size_t count) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < count) {
        // pread leaves the descriptor's own offset alone. It may deliver less than asked, hence
        // the loop; an interrupted call is repeated, and an error ends the read just as the end of
        // the file does.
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
    // Reached when the file shrank after the check or a read failed. The position goes back, but
    // `out` may already be partly overwritten.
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

namespace {

std::string KindRefusal(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "It is a folder, not a file.";
    return "It is not a plain file but a pipe or a device.";
}

// Why the entry of any kind that has the name (matched ignoring case) is no file to read; empty
// when nothing has the name.
std::string RefusalOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash stays on the directory, so "/x" is looked up in "/" and not in an empty name.
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        // EqualNoCase gives 0 for names that differ. The first entry that matches decides the
        // answer.
        if (ov::EqualNoCase(entry.path().filename().string(), name) == 0) continue;
        struct stat info {};
        if (stat(entry.path().c_str(), &info) != 0) return std::string(std::strerror(errno)) + ".";
        return KindRefusal(info);
    }
    return {};
}

}  // namespace

std::unique_ptr<ov::FileDescriptor> OpenFileToRead(const std::string& path, std::string& found,
                                                   std::string& refusal) {
    const bool dotted = path.ends_with('.');
    std::optional<std::string> existing = FindExisting(path);
    // The name with its dot has precedence: "README" is tried only when no "README." was found.
    if (!existing && dotted) existing = FindExisting(path.substr(0, path.size() - 1));
    if (!existing) {
        refusal = RefusalOf(path);
        if (refusal.empty() && dotted) refusal = RefusalOf(path.substr(0, path.size() - 1));
        return nullptr;
    }
    // Not blocking: a name that turns out to be a pipe must not hang the notebook.
    auto file = std::make_unique<ov::FileDescriptor>(
        open(existing->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    // The kind is taken from the open descriptor, not from the name, so it belongs to the very
    // file that will be read.
    if (file->get() < 0 || fstat(file->get(), &info) != 0) {
        refusal = std::string(std::strerror(errno)) + ".";
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        refusal = KindRefusal(info);
        return nullptr;
    }
    found = *existing;
    return file;
}

}  // namespace ovnb
