/*
 * Values are put together from single bytes, so an offset needs no alignment and the stored order
 * is the same on every machine. Nothing checks bounds: the caller guarantees 2 or 4 bytes at the
 * offset.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian field access inside the byte images of records and files.
namespace ov {

inline std::uint16_t ReadWord(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void WriteWord(std::uint8_t* bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline std::uint32_t ReadLong(const std::uint8_t* bytes, std::size_t offset) {
    // Widened before the shift, since a high word of 0x8000 or more would overflow a signed int.
    return ReadWord(bytes, offset) |
           (static_cast<std::uint32_t>(ReadWord(bytes, offset + 2)) << 16);
}

inline void WriteLong(std::uint8_t* bytes, std::size_t offset, std::uint32_t value) {
    WriteWord(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    WriteWord(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace ov
