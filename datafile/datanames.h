#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The data files' names (string resources 102 and 103) and the fixed values of their layout.
namespace ov {

inline constexpr std::string_view kDataFileName = "TIMEDATA.PAK";
inline constexpr std::string_view kBackupFileName = "TIMEDATA.BAK";
inline constexpr std::string_view kSampleFileName = "SAMPLE.PAK";

inline constexpr std::uint16_t kDataFileMagic = 12960;
inline constexpr std::uint16_t kDataFileVersion = 20;
inline constexpr std::uint16_t kOlderDataFileVersion = 3;

// Header fields by offset.
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kVersionOffset = 2;
inline constexpr std::size_t kWriterRevisionOffset = 4;
inline constexpr std::size_t kCreatorRevisionOffset = 6;
inline constexpr std::size_t kTermCountOffset = 0x65;
inline constexpr std::size_t kConversionDayOffset = 0x6D;
inline constexpr std::size_t kFirstSaveDayOffset = 0x6F;
inline constexpr std::size_t kLastSaveDayOffset = 0x71;
inline constexpr std::size_t kLastSaveMinuteOffset = 0xA1;

// A name is stored with its length; the reader's buffer holds 81 bytes and a terminator.
inline constexpr std::size_t kMaxStoredName = 81;

}  // namespace ov
