#pragma once

#include <cstdint>
#include <string_view>

#include "notebook/heapblock.h"
#include "notebook/pageentry.h"

// The page index of the open notebook: its entries in title order, in one block of the global
// heap. The block stays below 65535 bytes, so a notebook has at most 1260 pages.
namespace ovnb {

inline constexpr std::uint32_t kMaxPages = 1260;

// Whether an index of `count` entries stays below 65535 bytes.
inline bool IndexFits(std::uint32_t count) {
    return kEntrySize * count < 65535;
}

class PageIndex {
  public:
    // Gives the block room for `capacity` entries, keeping the entries that fit. False when the
    // index would be too large or the memory cannot be had; the index is then as it was.
    bool Reserve(std::uint32_t capacity);
    std::uint32_t Capacity() const {
        return static_cast<std::uint32_t>(block_.size() / kEntrySize);
    }

    std::uint16_t Count() const { return count_; }
    PageEntry At(std::uint16_t position) const;
    void Set(std::uint16_t position, const PageEntry& e);
    // Makes room at `position` and puts the entry there; the room was reserved beforehand.
    void Insert(std::uint16_t position, const PageEntry& e);
    void Remove(std::uint16_t position);
    // Drops the entries from `count` on (or takes reserved ones in).
    void SetCount(std::uint16_t count) { count_ = count; }

  private:
    std::uint8_t* EntryBytes(std::uint16_t position) const {
        return block_.data() + kEntrySize * position;
    }

    HeapBlock block_;
    std::uint16_t count_ = 0;
};

// Where a page of this title goes: in front of the first entry whose title it does not follow.
// Titles compare by their characters upper-cased, as signed bytes (so that characters 128 to
// 255 come before all others, even before the end of a title, which counts as 0).
std::uint16_t TitlePosition(const PageIndex& index, std::string_view title);

}  // namespace ovnb
