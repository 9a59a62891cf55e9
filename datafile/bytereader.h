#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/record.h"

// A cursor over a file image held in memory. Every read names its length and gets null (or
// false) when the image has fewer bytes left, so no reader can run past the end.
namespace ov {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The next `count` bytes, or null when fewer remain (the cursor then stays where it was).
    const std::uint8_t* Take(std::size_t count) {
        if (count > bytes_.size() - position_) return nullptr;
        const std::uint8_t* start = bytes_.data() + position_;
        position_ += count;
        return start;
    }

    bool TakeWord(std::uint16_t& word) {
        const std::uint8_t* bytes = Take(2);
        if (bytes == nullptr) return false;
        word = ReadWord(bytes, 0);
        return true;
    }

    std::size_t Remaining() const { return bytes_.size() - position_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace ov
