#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reading a whole file into memory in one go, refusing files above a size bound.
namespace ov {

// The data file can hold at most what the two heaps can (65535 blocks each); 16 MiB is well
// above any file the program writes.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

enum class ReadProblem { None, Missing, NotAFile, Directory, TooLarge, Unreadable };

struct WholeFile {
    ReadProblem problem = ReadProblem::None;
    int error = 0;  // errno, for Unreadable
    std::vector<std::uint8_t> bytes;

    bool Read() const { return problem == ReadProblem::None; }
};

// The file's bytes, or why they could not be had: no such file, a directory or other thing
// that is not a plain file, more than `limit` bytes, or an error of the system.
WholeFile ReadWholeFile(const std::string& path, std::size_t limit);

}  // namespace ov
