#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/filedescriptor.h"

// Opening a plain file for reading, or reading it whole into memory in one go, refusing files
// above a size bound.
namespace ov {

// The data file can hold at most what the two heaps can (65535 blocks each); 16 MiB is well
// above any file the program writes.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

enum class ReadProblem { None, Missing, NotAFile, Directory, TooLarge, Unreadable };

// Why a file could not be had, if it could not.
struct ReadOutcome {
    ReadProblem problem = ReadProblem::None;
    int error = 0;  // errno, for Unreadable

    bool Read() const { return problem == ReadProblem::None; }
};

struct WholeFile : ReadOutcome {
    std::vector<std::uint8_t> bytes;
};

// A plain file of at most the bound, open and not read yet.
struct OpenedFile : ReadOutcome {
    FileDescriptor file{-1};
    std::size_t size = 0;  // when it was opened
};

// The file opened, or why it could not be: no such file, a directory or other thing that is
// not a plain file, more than `limit` bytes, or an error of the system.
OpenedFile OpenForReading(const std::string& path, std::size_t limit);

// The file's bytes, or why they could not be had (as above).
WholeFile ReadWholeFile(const std::string& path, std::size_t limit);

}  // namespace ov
