#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Replacing a file so that at every instant it is either the previous complete file or the new
// complete file: the new image goes to a temporary file in the same directory, is flushed to
// the disk, and is then renamed over the old one. The previous file can be kept as a backup.
namespace ov {

struct FileReplacement {
    std::string path;
    // When set, the file at `path` before the replacement becomes this file afterwards.
    std::optional<std::string> backupPath;
};

enum class SaveStep { Open, Write, Flush, Close, Backup, Rename };

// Why a replacement failed: the step, and the message for the user.
struct ReplaceFailure {
    SaveStep step = SaveStep::Open;
    std::string message;
};

// Writes `image` in place of the file. Nothing on success, else the failure: the file and its
// backup are then as they were, and the temporary file is gone. A backup that cannot be made
// does not stop the replacement; the old backup then stays.
std::optional<ReplaceFailure> ReplaceFile(const FileReplacement& target,
                                          std::span<const std::uint8_t> image);

// The message for a write or flush that failed with `error` (an errno value).
std::string WriteErrorMessage(int error);

// Time spent flushing to the disk by the last ReplaceFile (reported apart by the benchmark).
inline std::chrono::nanoseconds LastFlushDuration{};

// ---- Test seam: a failure at one step of the next replacements ----

struct SaveFault {
    SaveStep step = SaveStep::Open;
    // The errno the step fails with; at Write, 0 means a short count instead of an error.
    int error = 5;  // EIO
    // At Write: which write call fails (1 = the first).
    unsigned writeNumber = 1;
    // Stop just before the step as a crash would: SimulatedCrash is thrown, nothing is cleaned.
    bool crash = false;
};

struct SimulatedCrash {};

void InjectSaveFault(std::optional<SaveFault> fault);

}  // namespace ov
