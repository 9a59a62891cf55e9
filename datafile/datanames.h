#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The data files' names (string resources 102 and 103) and the fixed values of their layout;
// the header's field offsets are with the header record (store/state.h).
namespace ov {

inline constexpr std::string_view kDataFileName = "TIMEDATA.PAK";
inline constexpr std::string_view kBackupFileName = "TIMEDATA.BAK";
inline constexpr std::string_view kSampleFileName = "SAMPLE.PAK";
inline constexpr std::string_view kIdentityFileName = "TIMEDATA.UID";

inline constexpr std::uint16_t kDataFileMagic = 12960;
inline constexpr std::uint16_t kDataFileVersion = 20;
inline constexpr std::uint16_t kOlderDataFileVersion = 3;

// A name is stored with its length; the reader's buffer holds 81 bytes and a terminator.
inline constexpr std::size_t kMaxStoredName = 81;

}  // namespace ov
