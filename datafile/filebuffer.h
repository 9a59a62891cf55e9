#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading a whole file into memory in one go, refusing files above a size bound.
namespace ov {

// The data file can hold at most what the two heaps can (65535 blocks each); 16 MiB is well
// above any file the program writes.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// The file's bytes; nothing when it cannot be opened or read, or is larger than `limit`.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t limit);

}  // namespace ov
