#include "foundation/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "foundation/filedescriptor.h"
#include "foundation/util.h"

namespace ov {
namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr const char* kCannotOpen = "Unable to open file to save data.";

std::optional<SaveFault> injected;
unsigned writeCalls = 0;

// Whether the injected fault hits this step; throws for a simulated crash.
bool FaultAt(SaveStep step) {
    if (!injected || injected->step != step) return false;
    if (step == SaveStep::Write && writeCalls != injected->writeNumber) return false;
    if (injected->crash) throw SimulatedCrash{};
    errno = injected->error;
    return true;
}

// The new file takes the permissions of the file it replaces, so a private file stays private.
int OpenForWriting(const std::string& path, const std::string& replaced) {
    if (FaultAt(SaveStep::Open)) return -1;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    struct stat old {};
    if (fd >= 0 && stat(replaced.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
    return fd;
}

// What one write call did: the count written, or -1 with errno.
ssize_t WriteOnce(int fd, const std::uint8_t* bytes, std::size_t count) {
    ++writeCalls;
    if (FaultAt(SaveStep::Write)) {
        if (injected->error != 0) return -1;
        ssize_t partial = write(fd, bytes, count / 2);
        return partial < 0 ? -1 : partial;
    }
    ssize_t written;
    do {
        written = write(fd, bytes, count);
    } while (written < 0 && errno == EINTR);
    return written;
}

std::optional<ReplaceFailure> WriteImage(int fd, std::span<const std::uint8_t> image) {
    for (std::size_t done = 0; done < image.size();) {
        std::size_t count = std::min(kWriteChunk, image.size() - done);
        ssize_t written = WriteOnce(fd, image.data() + done, count);
        if (written < 0) return ReplaceFailure{SaveStep::Write, WriteErrorMessage(errno)};
        if (static_cast<std::size_t>(written) != count) {
            char text[80];
            std::snprintf(text, sizeof text, "Error Writing data. Disk maybe FULL. ret code = %d",
                          static_cast<int>(written));
            return ReplaceFailure{SaveStep::Write, text};
        }
        done += count;
    }
    return std::nullopt;
}

std::optional<ReplaceFailure> Flush(int fd) {
    auto start = std::chrono::steady_clock::now();
    int result = FaultAt(SaveStep::Flush) ? -1 : fsync(fd);
    LastFlushDuration += std::chrono::steady_clock::now() - start;
    if (result != 0) return ReplaceFailure{SaveStep::Flush, WriteErrorMessage(errno)};
    return std::nullopt;
}

// Writes the temporary file whole and flushes it; on failure it is removed again.
std::optional<ReplaceFailure> WriteTemporary(const std::string& path, const std::string& replaced,
                                             std::span<const std::uint8_t> image) {
    FileDescriptor file(OpenForWriting(path, replaced));
    if (file.get() < 0) return ReplaceFailure{SaveStep::Open, kCannotOpen};
    std::optional<ReplaceFailure> failure = WriteImage(file.get(), image);
    if (!failure) failure = Flush(file.get());
    bool closeFails = FaultAt(SaveStep::Close);
    if ((file.Close() != 0 || closeFails) && !failure)
        failure = ReplaceFailure{SaveStep::Close, "Error closing file. Disk could be FULL."};
    if (failure) unlink(path.c_str());
    return failure;
}

bool CopyFile(const std::string& from, const std::string& to) {
    FileDescriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    FileDescriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    bool copied = out.get() >= 0;
    std::vector<char> buffer(kWriteChunk);
    while (copied) {
        ssize_t got = read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = write(out.get(), buffer.data(), static_cast<std::size_t>(got)) == got;
    }
    copied = copied && fsync(out.get()) == 0 && out.Close() == 0;
    if (!copied) unlink(to.c_str());
    return copied;
}

bool LinksUnsupported(int error) {
    return error == EXDEV || error == EPERM || error == ENOTSUP || error == EOPNOTSUPP ||
           error == EMLINK || error == ENOSYS;
}

// Puts a second name (or, without hard links, a copy) of the current file at `staged`. False
// when there is no current file or no copy could be made.
bool StageBackup(const std::string& path, const std::string& staged) {
    unlink(staged.c_str());
    int linked = FaultAt(SaveStep::Backup) ? -1 : link(path.c_str(), staged.c_str());
    if (linked == 0) return true;
    return LinksUnsupported(errno) && CopyFile(path, staged);
}

void FlushDirectoryOf(const std::string& path) {
    std::string directory = path;
    if (DirectoryOfPath(directory) == 0) directory = ".";
    FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return;
    auto start = std::chrono::steady_clock::now();
    fsync(fd.get());
    LastFlushDuration += std::chrono::steady_clock::now() - start;
}

}  // namespace

std::string WriteErrorMessage(int error) {
    switch (error) {
        case EBADF:
            return "Invalid file handle";
        case ENOSPC:
            return "No space left on device. Disk is FULL";
        default:
            return "Unknown write error.  errno is invalid";
    }
}

std::optional<ReplaceFailure> ReplaceFile(const FileReplacement& target,
                                          std::span<const std::uint8_t> image) {
    LastFlushDuration = {};
    writeCalls = 0;
    const std::string temporary = target.path + std::string(kTemporarySuffix);
    if (auto failure = WriteTemporary(temporary, target.path, image)) return failure;

    std::optional<std::string> stagedBackup;
    if (target.backupPath) {
        std::string staged = *target.backupPath + std::string(kTemporarySuffix);
        if (StageBackup(target.path, staged)) stagedBackup = staged;
    }
    if (FaultAt(SaveStep::Rename) || rename(temporary.c_str(), target.path.c_str()) != 0) {
        unlink(temporary.c_str());
        if (stagedBackup) unlink(stagedBackup->c_str());
        return ReplaceFailure{SaveStep::Rename, kCannotOpen};
    }
    if (stagedBackup && rename(stagedBackup->c_str(), target.backupPath->c_str()) != 0)
        unlink(stagedBackup->c_str());
    FlushDirectoryOf(target.path);
    return std::nullopt;
}

void InjectSaveFault(std::optional<SaveFault> fault) {
    injected = fault;
}

}  // namespace ov
