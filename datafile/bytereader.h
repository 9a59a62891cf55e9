#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "foundation/record.h"

// A cursor over a file image, held whole in memory or read from an open file a piece at a time
// as the cursor reaches it. Every read names its length and gets null (or false) when the image
// has fewer bytes left, so no reader can run past the end.
namespace ov {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    // Reads at most `limit` bytes of the file in all, into a window of its own, so that no
    // buffer holds the whole file. A failed read calls `failed` with its errno; it does not
    // return.
    using ReadFailure = void (*)(int error);
    ByteReader(int file, std::size_t limit, ReadFailure failed);

    // The next `count` bytes, or null when fewer remain (the cursor then stays where it was).
    // They stay valid until the next call.
    const std::uint8_t* Take(std::size_t count) {
        const std::uint8_t* start = Peek(count);
        if (start != nullptr) next_ += count;
        return start;
    }

    // The same without moving the cursor.
    const std::uint8_t* Peek(std::size_t count) {
        if (count > Buffered() && !Refill(count)) return nullptr;
        return next_;
    }

    bool TakeWord(std::uint16_t& word) {
        const std::uint8_t* bytes = Take(2);
        if (bytes == nullptr) return false;
        word = ReadWord(bytes, 0);
        return true;
    }

    // No byte is left.
    bool AtEnd() { return Peek(1) == nullptr; }

  private:
    std::size_t Buffered() const { return static_cast<std::size_t>(end_ - next_); }
    // Reads on until `count` bytes are buffered or the file ends; false when it ended first.
    bool Refill(std::size_t count);

    const std::uint8_t* next_;
    const std::uint8_t* end_;
    int file_ = -1;
    std::size_t unread_ = 0;  // what the limit still allows
    ReadFailure failed_ = nullptr;
    std::unique_ptr<std::uint8_t[]> window_;
};

}  // namespace ov
