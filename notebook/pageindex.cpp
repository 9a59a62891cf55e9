/*
 * Keeps the page entries packed in one block and finds where a title belongs among them. Positions
 * are not checked here: callers pass valid ones and reserve room before inserting. Growing or
 * shrinking copies the entries into a new block, which replaces the old one only once it is
 * filled.
 */
#include "notebook/pageindex.h"

#include <cstring>

#include "notebook/ansi.h"

namespace ovnb {
namespace {

signed char SignedUpper(std::string_view title, std::size_t at) {
    return static_cast<signed char>(at < title.size() ? AnsiUpper(title[at]) : '\0');
}

// Whether the new title goes after the old one.
bool Follows(std::string_view added, std::string_view old) {
    std::size_t at = 0;
    while (at < added.size() && SignedUpper(added, at) == SignedUpper(old, at))
        ++at;
    // Equal titles give false, so a new page goes in front of its namesake. "Plan" ends where
    // "Planet" has E, and 0 is less, so "Plan" comes first.
    return SignedUpper(added, at) > SignedUpper(old, at);
}

}  // namespace

bool PageIndex::Reserve(std::uint32_t capacity) {
    if (!IndexFits(capacity)) return false;
    if (capacity == Capacity() && block_) return true;
    HeapBlock grown(static_cast<std::uint32_t>(kEntrySize * capacity));
    if (!grown) return false;
    std::uint16_t kept = static_cast<std::uint16_t>(std::min<std::uint32_t>(count_, capacity));
    if (kept > 0) std::memcpy(grown.data(), block_.data(), kEntrySize * kept);
    block_ = std::move(grown);
    count_ = kept;
    return true;
}

PageEntry PageIndex::At(std::uint16_t position) const {
    PageEntry e{};
    std::memcpy(e.data(), EntryBytes(position), kEntrySize);
    return e;
}

void PageIndex::Set(std::uint16_t position, const PageEntry& e) {
    std::memcpy(EntryBytes(position), e.data(), kEntrySize);
}

void PageIndex::Insert(std::uint16_t position, const PageEntry& e) {
    std::memmove(EntryBytes(position + 1), EntryBytes(position), kEntrySize * (count_ - position));
    ++count_;
    Set(position, e);
}

void PageIndex::Remove(std::uint16_t position) {
    --count_;
    // The count is already lowered: removing position 2 of 5 moves the 2 entries behind it.
    std::memmove(EntryBytes(position), EntryBytes(position + 1), kEntrySize * (count_ - position));
}

std::uint16_t TitlePosition(const PageIndex& index, std::string_view title) {
    // Searched from the front, so an index not in title order still gives a definite place.
    for (std::uint16_t i = 0; i < index.Count(); ++i) {
        if (!Follows(title, TitleOf(index.At(i)))) return i;
    }
    return index.Count();
}

}  // namespace ovnb
