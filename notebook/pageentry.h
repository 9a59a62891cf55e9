#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/record.h"

// One entry of a notebook's page index: the 52 bytes of the file's index record, kept as they
// are in memory.
//
//   0  4  reserved      carried through unchanged
//   4  2  serial        page serial number
//   6  4  body offset   position of the page body (in the notebook file or the TempFile)
//  10  1  page flags    0 in files; EntryNew, EntryChanged, EntryInTemp in memory
//  11 41  title         at most 40 characters and a zero byte
namespace ovnb {

inline constexpr std::size_t kEntrySize = 52;
inline constexpr std::size_t kMaxTitle = 40;

using PageEntry = std::array<std::uint8_t, kEntrySize>;

enum PageFlag : std::uint8_t {
    kEntryNew = 0x01,      // never stored: no body
    kEntryChanged = 0x02,  // picture or page changed since it was loaded
    kEntryInTemp = 0x04,   // the body offset is a position in the TempFile
};

namespace entry {
inline constexpr std::size_t kSerial = 4;
inline constexpr std::size_t kBodyOffset = 6;
inline constexpr std::size_t kFlags = 10;
inline constexpr std::size_t kTitle = 11;
}  // namespace entry

inline std::uint16_t Serial(const PageEntry& e) {
    return ov::ReadWord(e.data(), entry::kSerial);
}
inline void SetSerial(PageEntry& e, std::uint16_t serial) {
    ov::WriteWord(e.data(), entry::kSerial, serial);
}
inline std::uint32_t BodyOffset(const PageEntry& e) {
    return ov::ReadLong(e.data(), entry::kBodyOffset);
}
inline void SetBodyOffset(PageEntry& e, std::uint32_t offset) {
    ov::WriteLong(e.data(), entry::kBodyOffset, offset);
}
inline std::uint8_t PageFlags(const PageEntry& e) {
    return e[entry::kFlags];
}
inline void SetPageFlags(PageEntry& e, std::uint8_t flags) {
    e[entry::kFlags] = flags;
}
inline bool HasFlag(const PageEntry& e, PageFlag flag) {
    return (e[entry::kFlags] & flag) != 0;
}

// The title's characters, up to its zero byte.
inline std::string_view TitleOf(const PageEntry& e) {
    const char* title = reinterpret_cast<const char*>(e.data() + entry::kTitle);
    return std::string_view(title, std::find(title, title + kMaxTitle, '\0') - title);
}

// Sets the title, cut to 40 characters; the rest of the field is zero.
inline void SetTitle(PageEntry& e, std::string_view title) {
    title = title.substr(0, std::min(title.size(), kMaxTitle));
    title = title.substr(0, std::min(title.size(), title.find('\0')));
    std::fill(e.begin() + entry::kTitle, e.end(), 0);
    std::copy(title.begin(), title.end(), e.begin() + entry::kTitle);
}

}  // namespace ovnb
