/*
 * Replaces a file on disk as a whole: the new content goes to a scratch file in the same folder,
 * is flushed if asked, and is then renamed over the old name, so that name leads to either the old
 * content or the new. ReplaceFile follows links first and hands the real path to Replace, which
 * checks, writes, stages the backup and renames in that order; a failure up to the rename removes
 * what was staged and leaves the old file alone. The steps ask FaultAt whether to fail, through an
 * injected fault and counters shared by all calls. Failures travel back as ReplaceFailure values
 * that DescribeFailure turns into text.
 */
#include "foundation/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/filedescriptor.h"
#include "foundation/util.h"

namespace ov {
namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;
// Appended to the full path, so scratch and target share a folder and the rename stays within it.
constexpr std::string_view kScratchSuffix = ".tmp";
// As many links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;

// Stays armed across saves until InjectSaveFault sets or clears it.
std::optional<SaveFault> injected;
// Restarts with each ReplaceFile, while stepsCounted runs on over several saves until the next
// InjectSaveFault.
unsigned writeCalls = 0;
unsigned stepsCounted = 0;

// A nonzero anyStep decides alone, and step and writeNumber are then ignored. Both counters are
// raised before this comparison, so they count from 1: anyStep 3 hits the third step asked about.
bool Hits(const SaveFault& fault, SaveStep step) {
    if (fault.anyStep != 0) return stepsCounted == fault.anyStep;
    return fault.step == step && (step != SaveStep::Write || writeCalls == fault.writeNumber);
}

// Whether the injected fault hits this step; throws for a simulated crash.
bool FaultAt(SaveStep step) {
    ++stepsCounted;
    if (!injected || !Hits(*injected, step)) return false;
    if (injected->crash) throw SimulatedCrash{};
    errno = injected->error;
    return true;
}

// The default argument reads errno at the moment of the call, so call this before any cleanup,
// such as unlink, that could overwrite it.
ReplaceFailure Failed(ReplaceProblem problem, int error = errno) {
    return ReplaceFailure{problem, error, 0, {}};
}

// Keeps the trailing slash, since callers append a name directly to the result; a path without a
// folder gives an empty string.
std::string DirectoryPart(const std::string& path) {
    std::string directory = path;
    if (DirectoryOfPath(directory) == 0) directory.clear();
    return directory;
}

std::string NamePart(const std::string& path) {
    return path.substr(DirectoryPart(path).size());
}

// A new file of its own: whatever has the scratch name (the leftover of an interrupted save,
// or a link to some other file) loses only that name, and the creation refuses to open
// anything that exists. The file gets the permissions of the file it replaces, so a private
// file stays private.
int CreateScratch(const std::string& scratch, const std::string& replaced, unsigned newMode) {
    if (FaultAt(SaveStep::Open)) return -1;
    unlink(scratch.c_str());
    struct stat old {};
    const bool hasOld = stat(replaced.c_str(), &old) == 0;
    // With an old file the scratch starts as 0600, so nobody else can open it before fchmod gives
    // it the old mode. fchmod also sidesteps the umask, which would trim a mode passed to open.
    int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  hasOld ? 0600 : newMode);
    if (fd >= 0 && hasOld) fchmod(fd, old.st_mode & 07777);
    return fd;
}

// What one write call did: the count written, or -1 with errno.
ssize_t WriteOnce(int fd, const std::uint8_t* bytes, std::size_t count) {
    // Must be raised before FaultAt, which compares it with the fault's writeNumber.
    ++writeCalls;
    if (FaultAt(SaveStep::Write)) {
        // An injected error of 0 stands for a short write: half the bytes really go out, so a
        // chunk of 65536 yields 32768 and WriteImage reports ShortWrite.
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

// Writes in chunks: 150000 bytes go out as 65536, 65536 and 18928. A short count ends the save
// instead of being continued, and carries the count because errno tells nothing then. An empty
// image makes no write and succeeds.
std::optional<ReplaceFailure> WriteImage(int fd, std::span<const std::uint8_t> image) {
    for (std::size_t done = 0; done < image.size();) {
        std::size_t count = std::min(kWriteChunk, image.size() - done);
        ssize_t written = WriteOnce(fd, image.data() + done, count);
        if (written < 0) return Failed(ReplaceProblem::Write);
        if (static_cast<std::size_t>(written) != count)
            return ReplaceFailure{
                ReplaceProblem::ShortWrite, 0, static_cast<std::size_t>(written), {}};
        done += count;
    }
    return std::nullopt;
}

std::optional<ReplaceFailure> Flush(int fd) {
    auto start = std::chrono::steady_clock::now();
    int result = FaultAt(SaveStep::Flush) ? -1 : fsync(fd);
    // Added up, not set: one save can flush both the file and its folder. ReplaceFile starts the
    // sum at zero.
    LastFlushDuration += std::chrono::steady_clock::now() - start;
    if (result != 0) return Failed(ReplaceProblem::Flush);
    return std::nullopt;
}

// Writes the scratch file whole and flushes it; on failure it is removed again.
std::optional<ReplaceFailure> WriteScratch(const std::string& scratch,
                                           const FileReplacement& target,
                                           std::span<const std::uint8_t> image) {
    const std::string& replaced = target.path;
    FileDescriptor file(CreateScratch(scratch, replaced, target.newFileMode));
    if (file.get() < 0) return Failed(ReplaceProblem::Create);
    std::optional<ReplaceFailure> failure = WriteImage(file.get(), image);
    if (!failure && target.flush) failure = Flush(file.get());
    // Asked before closing, so the descriptor is really closed even when the fault pretends
    // otherwise. An earlier failure is kept over one from closing, as it is nearer the cause.
    bool closeFails = FaultAt(SaveStep::Close);
    if ((file.Close() != 0 || closeFails) && !failure) failure = Failed(ReplaceProblem::Close);
    if (failure) unlink(scratch.c_str());
    return failure;
}

bool CopyFile(const std::string& from, const std::string& to) {
    FileDescriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    FileDescriptor out(
        open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Remembers that this call made the file; with O_EXCL the open fails on an existing name, and
    // the cleanup below must not delete that one.
    const bool created = out.get() >= 0;
    bool copied = created;
    struct stat mode {};
    if (copied && fstat(in.get(), &mode) == 0) fchmod(out.get(), mode.st_mode & 07777);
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
    if (!copied && created) unlink(to.c_str());
    return copied;
}

// Errors that mean a hard link cannot be made here though a copy might work. Others, such as
// ENOENT when there is no current file yet, end the backup without a copy.
bool LinksUnsupported(int error) {
    return error == EXDEV || error == EPERM || error == ENOTSUP || error == EOPNOTSUPP ||
           error == EMLINK || error == ENOSYS;
}

// Puts a second name (or, without hard links, a copy) of the current file at `staged`. False
// when there is no current file or no copy could be made.
bool StageBackup(const std::string& path, const std::string& staged) {
    // link refuses a name that exists, so a leftover has to go first.
    unlink(staged.c_str());
    int linked = FaultAt(SaveStep::Backup) ? -1 : link(path.c_str(), staged.c_str());
    if (linked == 0) return true;
    return LinksUnsupported(errno) && CopyFile(path, staged);
}

// Makes the rename itself last through a power loss, as the new name is an entry of the folder.
// Errors are ignored: the new file is already in place.
void FlushDirectoryOf(const std::string& path) {
    std::string directory = DirectoryPart(path);
    FileDescriptor fd(
        open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return;
    auto start = std::chrono::steady_clock::now();
    fsync(fd.get());
    LastFlushDuration += std::chrono::steady_clock::now() - start;
}

// The replacement as it happens on the disk: of the file a link names, the backup beside it.
FileReplacement ThroughLinks(const FileReplacement& target) {
    // If /a/cal links to /b/cal, a backup asked for as /a/cal.bak becomes /b/cal.bak, which keeps
    // it in the folder where the rename happens.
    FileReplacement resolved = target;
    resolved.path = LinkTarget(target.path);
    if (resolved.path != target.path && resolved.backupPath)
        resolved.backupPath = DirectoryPart(resolved.path) + NamePart(*target.backupPath);
    return resolved;
}

}  // namespace

// Follows links one hop at a time. A name that does not exist is returned as it is, so a link to a
// missing file yields the file to be created.
std::string LinkTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        // One byte more than the link needs: readlink cuts off silently, so a full buffer means
        // the target may be incomplete, and the original path is returned.
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + 1);
        ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
        std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: /a/x linking to ../b/y becomes
        // /a/../b/y.
        current = next.front() == '/' ? next : DirectoryPart(current) + next;
    }
    // A loop of links names no file: the link itself is what gets replaced.
    return path;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    // Tested apart from the access check, which the superuser passes even without write bits. A
    // rename needs rights to the folder only, so without this function a read-only file would be
    // replaced.
    if ((info.st_mode & 0222) == 0) return true;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EROFS);
}

namespace {

// Whether something other than a plain file has the name (a directory, a pipe, a device).
bool IsOtherThanAFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::optional<ReplaceFailure> Replace(const FileReplacement& target,
                                      std::span<const std::uint8_t> image) {
    if (IsOtherThanAFile(target.path)) return Failed(ReplaceProblem::NotAFile, EEXIST);
    if (IsReadOnlyFile(target.path)) return Failed(ReplaceProblem::ReadOnly, EACCES);
    const std::string scratch = target.path + std::string(kScratchSuffix);
    if (auto failure = WriteScratch(scratch, target, image)) return failure;

    // A backup that cannot be staged does not stop the save. It is staged before the rename, while
    // the path still leads to the old content.
    std::optional<std::string> stagedBackup;
    if (target.backupPath) {
        std::string staged = *target.backupPath + std::string(kScratchSuffix);
        if (StageBackup(target.path, staged)) stagedBackup = staged;
    }
    if (FaultAt(SaveStep::Rename) || rename(scratch.c_str(), target.path.c_str()) != 0) {
        ReplaceFailure failure = Failed(ReplaceProblem::Rename);
        unlink(scratch.c_str());
        if (stagedBackup) unlink(stagedBackup->c_str());
        return failure;
    }
    // The previous backup is overwritten only now that the new file is in place. If this fails,
    // the save still counts as done and the previous backup stays.
    if (stagedBackup && rename(stagedBackup->c_str(), target.backupPath->c_str()) != 0)
        unlink(stagedBackup->c_str());
    if (target.flush) FlushDirectoryOf(target.path);
    return std::nullopt;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Why no new file can be made in the folder (its errno), or 0.
int FolderError(const std::string& directory) {
    const char* folder = directory.empty() ? "." : directory.c_str();
    struct stat info {};
    if (stat(folder, &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    // Making an entry in a folder takes both write and search permission.
    if (faccessat(AT_FDCWD, folder, W_OK | X_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

}  // namespace

// Tells beforehand, without writing, what would stop a replacement, testing in the same order as
// Replace. Nothing is held, so ReplaceFile can still fail afterwards.
std::optional<ReplaceFailure> CheckReplaceable(const std::string& path) {
    const std::string target = LinkTarget(path);
    std::optional<ReplaceFailure> failure;
    if (IsOtherThanAFile(target)) {
        failure = Failed(ReplaceProblem::NotAFile, EEXIST);
    } else if (IsReadOnlyFile(target)) {
        failure = Failed(ReplaceProblem::ReadOnly, EACCES);
    } else if (int error = FolderError(DirectoryPart(target)); error != 0) {
        failure = Failed(ReplaceProblem::Create, error);
    }
    if (failure) failure->path = target;
    return failure;
}

std::optional<ReplaceFailure> ReplaceFile(const FileReplacement& requested,
                                          std::span<const std::uint8_t> image) {
    LastFlushDuration = {};
    writeCalls = 0;
    const FileReplacement target = ThroughLinks(requested);
    std::optional<ReplaceFailure> failure = Replace(target, image);
    // The failure names the resolved file, not the link the caller passed.
    if (failure) failure->path = target.path;
    return failure;
}

std::string DescribeFailure(const ReplaceFailure& failure) {
    const std::string& path = failure.path;
    switch (failure.problem) {
        case ReplaceProblem::ReadOnly:
            return path + " is read-only.";
        case ReplaceProblem::NotAFile:
            return path + " is not a plain file.";
        case ReplaceProblem::Create: {
            std::string directory = DirectoryPart(path);
            // Drops the trailing slash for the message, but leaves the root folder as "/".
            if (directory.size() > 1) directory.pop_back();
            return "Nothing can be created in " + (directory.empty() ? "." : directory) + ": " +
                   ErrorText(failure.error) + ".";
        }
        case ReplaceProblem::ShortWrite:
            return path + " could not be written: the disk took only " +
                   std::to_string(failure.written) + " bytes of a write.";
        case ReplaceProblem::Write:
        case ReplaceProblem::Flush:
        case ReplaceProblem::Close:
            return path + " could not be written: " + ErrorText(failure.error) + ".";
        case ReplaceProblem::Rename:
            return path + " could not be replaced: " + ErrorText(failure.error) + ".";
    }
    return path;
}

bool RemoveFile(const std::string& path) {
    if (FaultAt(SaveStep::Remove)) return false;
    // A file that is already gone counts as removed.
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

// The file is opened only to tell syncfs which file system to flush, so it must exist and be
// readable.
bool FlushFileSystemOf(const std::string& path) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return file.get() >= 0 && syncfs(file.get()) == 0;
}

void InjectSaveFault(std::optional<SaveFault> fault) {
    injected = fault;
    stepsCounted = 0;
}

unsigned StepsCounted() {
    // After a run without a fault, this is the highest anyStep that would hit in an identical run.
    return stepsCounted;
}

}  // namespace ov
