#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Replacing a file so that at every instant it is either the previous complete file or the new
// complete file: the new image goes to a scratch file created afresh in the same directory, is
// flushed to the disk, and is then renamed over the old one. The previous file can be kept as
// a backup. A symbolic link is saved through: the file it names is replaced, with the scratch
// file and the backup beside that file, and the link stays.
namespace ov {

struct FileReplacement {
    std::string path;
    // When set, the file at `path` before the replacement becomes this file afterwards.
    std::optional<std::string> backupPath;
    // The permissions of a file made anew (a replaced file keeps its own), before the umask.
    unsigned newFileMode = 0666;
    // Whether the new file and its folder are flushed to the disk before the replacement
    // returns. A writer of many files leaves it to one flush of them all (FlushFileSystemOf).
    bool flush = true;
};

enum class ReplaceProblem {
    ReadOnly,    // the file allows no writing: it is left alone
    NotAFile,    // a directory, a pipe or a device is there: it is left alone
    Create,      // the scratch file could not be created
    Write,       // a write failed (`error`)
    ShortWrite,  // a write took only `written` bytes
    Flush,
    Close,
    Rename,
};

struct ReplaceFailure {
    ReplaceProblem problem = ReplaceProblem::Create;
    int error = 0;  // errno of the failed call
    std::size_t written = 0;
    std::string path;  // the file that was to be replaced (behind any links)
};

// The cause in a sentence that names the file or its folder, for a second line under a
// message: "Nothing can be created in /home/ann/data: Permission denied."
std::string DescribeFailure(const ReplaceFailure& failure);

// Writes `image` in place of the file. Nothing on success; on failure the file and its backup
// are as they were and the scratch file is gone. Only a plain file (or none) is replaced. A backup
// that cannot be made does not stop the replacement; the old backup then stays.
std::optional<ReplaceFailure> ReplaceFile(const FileReplacement& target,
                                          std::span<const std::uint8_t> image);

// Why ReplaceFile would refuse the file at `path` (behind links), checked before the image is
// made: something other than a plain file is there, the file is read-only, or its folder takes
// no new file. Nothing when it could be replaced.
std::optional<ReplaceFailure> CheckReplaceable(const std::string& path);

// The file that symbolic links starting at `path` end at (it need not exist); `path` itself
// when it is no link.
std::string LinkTarget(const std::string& path);

// Whether the file at `path` exists and allows no writing, also to a user who could override
// its permissions.
bool IsReadOnlyFile(const std::string& path);

// Removes the file; false (with errno) when it was there and could not be removed.
bool RemoveFile(const std::string& path);

// Flushes to the disk everything written to the file system that holds `path`; false (with
// errno) when it could not.
bool FlushFileSystemOf(const std::string& path);

// Time spent flushing to the disk by the last ReplaceFile (reported apart by the benchmark).
inline std::chrono::nanoseconds LastFlushDuration{};

// ---- Test seam: a failure at one step of the next replacements ----

enum class SaveStep { Open, Write, Flush, Close, Backup, Rename, Remove };

struct SaveFault {
    SaveStep step = SaveStep::Open;
    // The errno the step fails with; at Write, 0 means a short count instead of an error.
    int error = 5;  // EIO
    // At Write: which write call fails (1 = the first).
    unsigned writeNumber = 1;
    // Stop just before the step as a crash would: SimulatedCrash is thrown, nothing is cleaned.
    bool crash = false;
    // When set, the fault hits the n-th step of any kind (1 = the first), counted over every
    // replacement and removal since the fault was injected, in place of `step`.
    unsigned anyStep = 0;
};

struct SimulatedCrash {};

void InjectSaveFault(std::optional<SaveFault> fault);
// The steps of replacements and removals taken since the last InjectSaveFault.
unsigned StepsCounted();

}  // namespace ov
