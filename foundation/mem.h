#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/types.h"

// The two heaps of the store. Local blocks are fixed and used by direct reference; global
// blocks are movable and reached only between GlobalLock and GlobalUnlock. Both hand out
// 16-bit names (1..65535), so the records can keep them in their byte images.
namespace ov {

namespace detail {

// A heap is a table of six-byte block entries indexed by name - 1, reserved whole for its
// 65535 names so that it never moves. A block's bytes lie in a slot of its size class, the
// slots of each class side by side in a region of their own (see mem.cpp); only blocks larger
// than every class take memory of their own. The lookups are here so that they inline:
// retiming a day reads every entry's link and record.
inline constexpr unsigned kMaxBlocks = 65535;

inline constexpr std::uint8_t kFreeName = 0;  // the class of a name that names no block
// Records (27 bytes), rules and day records (28) have a class of their own, but under
// AddressSanitizer, which watches memory in steps of 8 bytes, slots stay multiples of 8 so that
// reaching past a record is caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::uint32_t kRecordSlot = 32;
#else
inline constexpr std::uint32_t kRecordSlot = 28;
#endif
inline constexpr std::array<std::uint32_t, 9> kSlotSizes = {0,  8,  16, 24, kRecordSlot,
                                                            32, 48, 64, 96};
inline constexpr auto kOwnMemory = static_cast<std::uint8_t>(kSlotSizes.size());

struct Block {
    std::uint16_t slot = 0;  // in its class's region, or in the table of larger blocks
    std::uint16_t locks = 0;
    std::uint8_t sizeClass = kFreeName;
    std::uint8_t size = 0;  // of a block in a slot; larger blocks keep theirs beside them
};

struct LargeBlock {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
};

struct BlockTable {
    Block* blocks = nullptr;  // the reservation, made at the first allocation
    unsigned count = 0;       // names handed out so far: 1..count
    std::array<std::uint8_t*, kSlotSizes.size()> regions{};  // the slots of each class
    std::vector<LargeBlock> large;

    Block& At(unsigned name) { return blocks[name - 1]; }

    Block* Find(unsigned name) {
        if (name == 0 || name > count) return nullptr;
        Block& block = At(name);
        return block.sizeClass != kFreeName ? &block : nullptr;
    }

    std::uint8_t* BytesOf(const Block& block) const {
        if (block.sizeClass == kOwnMemory) return large[block.slot].bytes.get();
        return regions[block.sizeClass] + std::size_t{block.slot} * kSlotSizes[block.sizeClass];
    }

    std::uint32_t SizeOf(const Block& block) const {
        return block.sizeClass == kOwnMemory ? large[block.slot].size : block.size;
    }
};

extern BlockTable localBlocks;
extern BlockTable globalBlocks;

}  // namespace detail

// Local heap.
LocalRef AllocLocal(Status& status, std::size_t size);
int FreeLocal(LocalRef block);

// The bytes of a live local block; null for 0 or a block that is not allocated.
inline std::uint8_t* LocalBytes(LocalRef block) {
    const detail::Block* found = detail::localBlocks.Find(block);
    return found == nullptr ? nullptr : detail::localBlocks.BytesOf(*found);
}

std::size_t LocalSize(LocalRef block);

// Global heap.
Handle AllocGlobal(Status& status, std::uint32_t size);
// Resizes the block in place of its handle; on failure the block stays as it was.
Handle ReallocGlobal(Status& status, Handle handle, std::uint32_t size, unsigned flags);
int FreeGlobal(Handle handle);
// Raises the lock count and returns the bytes; null when the handle names no block.
inline std::uint8_t* GlobalLock(Handle handle) {
    detail::Block* block = detail::globalBlocks.Find(handle);
    if (block == nullptr) return nullptr;
    ++block->locks;
    return detail::globalBlocks.BytesOf(*block);
}

// Lowers the lock count and returns what remains (nonzero: still locked).
inline unsigned GlobalUnlock(Handle handle) {
    detail::Block* block = detail::globalBlocks.Find(handle);
    if (block == nullptr) return 0;
    if (block->locks > 0) --block->locks;
    return block->locks;
}

// The lock count of the block, the low byte of its flags.
inline unsigned GlobalLockCount(Handle handle) {
    detail::Block* block = detail::globalBlocks.Find(handle);
    return block == nullptr ? 0 : (block->locks & 0xFF);
}
std::uint32_t GlobalSize(Handle handle);

// Counts a block against its heap as an allocation of `size` bytes would count (a name, its
// bytes against a budget, the fault switches, the allocation count) without making it: for a
// block of the data file that a run never reads. A counted block is never freed. False, with
// the status flag set, where the allocation would have failed.
bool CountLocal(Status& status, std::size_t size);
bool CountGlobal(Status& status, std::uint32_t size);

// Takes 2 bytes of local heap and gives them back; 0 after the memory message when that failed.
int ProbeMemory();

// An allocation whose failure the operation reports itself: when no block can be had, the
// memory message with the operation's own text, and 0 (the status flag set as by AllocLocal
// and AllocGlobal), so that the operation only has to return.
LocalRef AllocLocalOrReport(Status& status, std::size_t size, std::string_view failure);
Handle AllocGlobalOrReport(Status& status, std::uint32_t size, std::string_view failure);

// ---- Controls for tests, reliability sweeps and the fuzzer ----

enum class HeapKind { Local, Global, Either };

// The n-th allocation from now (1 = the next one) on the given heap fails; 0 turns it off.
void FailNthAllocation(HeapKind heap, unsigned n);
// Allocations that would bring the heap's live bytes above the budget fail; 0 is no budget.
void SetByteBudget(HeapKind heap, std::size_t bytes);
void ClearAllocationFaults();
// Successful allocations counted on both heaps since the last reset of the counter.
unsigned AllocationCount();
void ResetAllocationCount();

std::size_t LiveBlockCount(HeapKind heap);
std::vector<Handle> LockedGlobalBlocks();
// Frees every block of both heaps and clears the faults (a fresh process, for tests).
void ResetHeaps();

}  // namespace ov
