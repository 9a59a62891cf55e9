#include "foundation/mem.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "foundation/modules.h"
#include "foundation/report.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace ov {

namespace detail {
BlockTable localBlocks;
BlockTable globalBlocks;
}  // namespace detail

namespace {

using detail::Block;
using detail::BlockTable;
using detail::kFreeName;
using detail::kOwnMemory;
using detail::kSlotSizes;
using detail::LargeBlock;

struct Faults {
    unsigned failAt = 0;  // countdown; the allocation that brings it to 0 fails
    std::size_t budget = 0;
};

// Under AddressSanitizer the unused part of a block's slot and every free slot are poisoned,
// so that reading or writing past a block's size or after its release is caught as it would be
// for memory of its own.
#if defined(__SANITIZE_ADDRESS__)
void Poison(std::uint8_t* bytes, std::size_t size) {
    ASAN_POISON_MEMORY_REGION(bytes, size);
}
void Unpoison(std::uint8_t* bytes, std::size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(bytes, size);
}
#else
void Poison(std::uint8_t*, std::size_t) {}
void Unpoison(std::uint8_t*, std::size_t) {}
#endif

// Links take 6 or 8 bytes, records 27 or 28, titles their length plus one (at most 82 when
// stored): each class holds its blocks side by side, so a big store touches few pages.
constexpr std::array<std::uint8_t, 25> kClassOfQuarters = [] {
    std::array<std::uint8_t, 25> classes{};
    for (std::size_t quarters = 0; quarters < classes.size(); ++quarters) {
        std::uint8_t c = 1;
        while (kSlotSizes[c] < quarters * 4)
            ++c;
        classes[quarters] = c;
    }
    return classes;
}();

std::uint8_t SizeClassOf(std::size_t size) {
    return size <= kSlotSizes.back() ? kClassOfQuarters[(size + 3) / 4] : kOwnMemory;
}

// Address space reserved whole and filled by the system with zeroed pages as they are first
// touched, so that only what the store uses is ever faulted in; null when it cannot be had.
std::uint8_t* ReserveZeroed(std::size_t bytes) {
    void* reserved = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return reserved == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(reserved);
}

constexpr std::size_t kPageBytes = 4096;

constexpr std::size_t WholePages(std::size_t bytes) {
    return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
}

// A class never holds more slots at once than a heap has names, so a slot's number fits in
// 16 bits and each class's region is reserved for that many.
constexpr std::array<std::size_t, kSlotSizes.size()> kRegionOffsets = [] {
    std::array<std::size_t, kSlotSizes.size()> offsets{};
    std::size_t offset = 0;
    for (std::size_t c = 1; c < kSlotSizes.size(); ++c) {
        offsets[c] = offset;
        offset += WholePages(detail::kMaxBlocks * kSlotSizes[c]);
    }
    return offsets;
}();
constexpr std::size_t kArenaBytes =
    kRegionOffsets.back() + WholePages(detail::kMaxBlocks * kSlotSizes.back());
constexpr std::size_t kTableBytes = WholePages(detail::kMaxBlocks * sizeof(Block));

// The slots of one size class: freed slots are reused first, then new ones are taken from the
// class's region in order. Every byte of a slot past its block's size is zero, so a slot is
// handed out zeroed.
class SlotPool {
  public:
    std::uint16_t Take() {
        if (free_.empty()) return static_cast<std::uint16_t>(carved_++);
        std::uint16_t slot = free_.back();
        free_.pop_back();
        return slot;
    }

    void Give(std::uint8_t* bytes, std::uint16_t slot, std::size_t slotSize) {
        std::memset(bytes, 0, slotSize);
        Poison(bytes, slotSize);
        free_.push_back(slot);
    }

    void Clear() {
        free_.clear();
        carved_ = 0;
    }

  private:
    std::vector<std::uint16_t> free_;
    unsigned carved_ = 0;
};

// One heap: its table of blocks, the regions of their slots, the names free for reuse, its
// byte count and its faults.
class Heap {
  public:
    explicit Heap(BlockTable& table) : table_(table) {}

    unsigned Allocate(Status& status, std::size_t size) {
        if (faultsArmed && MustFail(size)) {
            status = 1;
            return 0;
        }
        unsigned name = TakeName();
        if (name == 0) {
            status = 1;
            return 0;
        }
        Place(table_.At(name), size);
        liveBytes_ += size;
        ++allocations;
        return name;
    }

    bool Count(Status& status, std::size_t size) {
        if (faultsArmed && MustFail(size)) {
            status = 1;
            return false;
        }
        if (!freeNames_.empty()) {
            freeNames_.pop_back();  // the name an allocation would take, never handed out now
        } else if (table_.count + counted_ < detail::kMaxBlocks) {
            ++counted_;
        } else {
            status = 1;
            return false;
        }
        liveBytes_ += size;
        ++allocations;
        return true;
    }

    bool Resize(Status& status, unsigned name, std::size_t size) {
        Block* block = table_.Find(name);
        if (block == nullptr) return false;
        const std::size_t oldSize = table_.SizeOf(*block);
        std::size_t grow = size > oldSize ? size - oldSize : 0;
        if (faultsArmed && MustFail(grow)) {
            status = 1;
            return false;
        }
        liveBytes_ = liveBytes_ - oldSize + size;
        if (SizeClassOf(size) == block->sizeClass && block->sizeClass != kOwnMemory) {
            ResizeInSlot(*block, size);
        } else {
            const Block old = *block;
            std::uint8_t* oldBytes = table_.BytesOf(old);
            Place(*block, size);
            std::memcpy(table_.BytesOf(*block), oldBytes, std::min(oldSize, size));
            GiveBack(old);
        }
        ++allocations;
        return true;
    }

    bool Release(unsigned name) {
        Block* block = table_.Find(name);
        if (block == nullptr) return false;
        liveBytes_ -= table_.SizeOf(*block);
        GiveBack(*block);
        *block = Block{};
        freeNames_.push_back(name);
        return true;
    }

    void Reset() {
        if (table_.blocks != nullptr) {
            munmap(table_.blocks, kTableBytes);
            Unpoison(arena_, kArenaBytes);
            munmap(arena_, kArenaBytes);
        }
        for (SlotPool& pool : pools_)
            pool.Clear();
        table_ = BlockTable{};
        arena_ = nullptr;
        freeLarge_.clear();
        freeNames_.clear();
        counted_ = 0;
        liveBytes_ = 0;
        faults = {};
    }

    // Every name handed out is live unless it waits for reuse; so is every block counted.
    std::size_t LiveCount() const { return table_.count - freeNames_.size() + counted_; }

    Faults faults;
    static inline Faults eitherHeap;
    static inline unsigned allocations = 0;
    // Whether a fault was set since the heaps were reset: the allocations of a program that
    // sets none skip the checks.
    static inline bool faultsArmed = false;

  private:
    [[gnu::noinline]] bool MustFail(std::size_t size) {
        bool fail = false;
        if (faults.failAt != 0 && --faults.failAt == 0) fail = true;
        if (eitherHeap.failAt != 0 && --eitherHeap.failAt == 0) fail = true;
        if (faults.budget != 0 && liveBytes_ + size > faults.budget) fail = true;
        return fail;
    }

    // New zeroed bytes of `size` for the block, which keeps its lock count: a slot of its
    // class, or memory of its own.
    void Place(Block& block, std::size_t size) {
        const std::uint8_t sizeClass = SizeClassOf(size);
        block.sizeClass = sizeClass;
        if (sizeClass == kOwnMemory) {
            block.slot = TakeLarge(size);
            block.size = 0;
            return;
        }
        block.slot = pools_[sizeClass].Take();
        block.size = static_cast<std::uint8_t>(size);
        Unpoison(table_.BytesOf(block), size);
    }

    [[gnu::noinline]] std::uint16_t TakeLarge(std::size_t size) {
        LargeBlock fresh{std::make_unique<std::uint8_t[]>(size), static_cast<std::uint32_t>(size)};
        if (!freeLarge_.empty()) {
            std::uint16_t slot = freeLarge_.back();
            freeLarge_.pop_back();
            table_.large[slot] = std::move(fresh);
            return slot;
        }
        table_.large.push_back(std::move(fresh));
        return static_cast<std::uint16_t>(table_.large.size() - 1);
    }

    // What a shrinking block leaves of its slot is zeroed; a growing one finds zeros there.
    void ResizeInSlot(Block& block, std::size_t size) {
        std::uint8_t* bytes = table_.BytesOf(block);
        if (size < block.size) {
            std::memset(bytes + size, 0, block.size - size);
            Poison(bytes + size, block.size - size);
        } else {
            Unpoison(bytes, size);
        }
        block.size = static_cast<std::uint8_t>(size);
    }

    void GiveBack(const Block& block) {
        if (block.sizeClass == kOwnMemory) {
            table_.large[block.slot] = LargeBlock{};
            freeLarge_.push_back(block.slot);
            return;
        }
        const std::size_t slotSize = kSlotSizes[block.sizeClass];
        std::uint8_t* bytes = table_.BytesOf(block);
        Unpoison(bytes, slotSize);
        pools_[block.sizeClass].Give(bytes, block.slot, slotSize);
    }

    unsigned TakeName() {
        if (freeNames_.empty()) {
            if (table_.count + counted_ < detail::kMaxBlocks &&
                (table_.blocks != nullptr || Reserve()))
                return ++table_.count;
            return 0;
        }
        unsigned name = freeNames_.back();
        freeNames_.pop_back();
        return name;
    }

    [[gnu::noinline]] bool Reserve() {
        table_.blocks = reinterpret_cast<Block*>(ReserveZeroed(kTableBytes));
        arena_ = ReserveZeroed(kArenaBytes);
        if (table_.blocks != nullptr && arena_ != nullptr) {
            for (std::size_t c = 1; c < kSlotSizes.size(); ++c)
                table_.regions[c] = arena_ + kRegionOffsets[c];
            Poison(arena_, kArenaBytes);
            return true;
        }
        if (table_.blocks != nullptr) munmap(table_.blocks, kTableBytes);
        if (arena_ != nullptr) munmap(arena_, kArenaBytes);
        table_.blocks = nullptr;
        arena_ = nullptr;
        return false;
    }

    BlockTable& table_;
    std::uint8_t* arena_ = nullptr;
    std::array<SlotPool, kSlotSizes.size()> pools_;
    std::vector<std::uint16_t> freeLarge_;
    std::size_t liveBytes_ = 0;
    std::vector<unsigned> freeNames_;
    unsigned counted_ = 0;  // blocks counted, not made, each with a name of its own
};

Heap localHeap(detail::localBlocks);
Heap globalHeap(detail::globalBlocks);

}  // namespace

LocalRef AllocLocal(Status& status, std::size_t size) {
    return static_cast<LocalRef>(localHeap.Allocate(status, size));
}

bool CountLocal(Status& status, std::size_t size) {
    return localHeap.Count(status, size);
}

bool CountGlobal(Status& status, std::uint32_t size) {
    return globalHeap.Count(status, size);
}

int FreeLocal(LocalRef block) {
    if (block == 0) return 0;
    if (!localHeap.Release(block)) InternalError(modules::kMem, 116);
    return 1;
}

std::size_t LocalSize(LocalRef block) {
    const Block* found = detail::localBlocks.Find(block);
    return found == nullptr ? 0 : detail::localBlocks.SizeOf(*found);
}

Handle AllocGlobal(Status& status, std::uint32_t size) {
    return static_cast<Handle>(globalHeap.Allocate(status, size));
}

Handle ReallocGlobal(Status& status, Handle handle, std::uint32_t size, unsigned /*flags*/) {
    return globalHeap.Resize(status, handle, size) ? handle : 0;
}

int FreeGlobal(Handle handle) {
    if (handle == 0) return 0;
    if (!globalHeap.Release(handle)) InternalError(modules::kMem, 84);
    return 1;
}

std::uint32_t GlobalSize(Handle handle) {
    const Block* block = detail::globalBlocks.Find(handle);
    return block == nullptr ? 0 : detail::globalBlocks.SizeOf(*block);
}

int ProbeMemory() {
    Status status = 0;
    LocalRef probe = AllocLocalOrReport(status, 2, "Unable to continue.");
    if (probe == 0) return 0;
    FreeLocal(probe);
    return 1;
}

LocalRef AllocLocalOrReport(Status& status, std::size_t size, std::string_view failure) {
    const LocalRef block = AllocLocal(status, size);
    if (block == 0) ShowNoMemory(failure);
    return block;
}

Handle AllocGlobalOrReport(Status& status, std::uint32_t size, std::string_view failure) {
    const Handle handle = AllocGlobal(status, size);
    if (handle == 0) ShowNoMemory(failure);
    return handle;
}

void FailNthAllocation(HeapKind heap, unsigned n) {
    Heap::faultsArmed = true;
    switch (heap) {
        case HeapKind::Local:
            localHeap.faults.failAt = n;
            break;
        case HeapKind::Global:
            globalHeap.faults.failAt = n;
            break;
        case HeapKind::Either:
            Heap::eitherHeap.failAt = n;
            break;
    }
}

void SetByteBudget(HeapKind heap, std::size_t bytes) {
    Heap::faultsArmed = true;
    if (heap != HeapKind::Global) localHeap.faults.budget = bytes;
    if (heap != HeapKind::Local) globalHeap.faults.budget = bytes;
}

void ClearAllocationFaults() {
    localHeap.faults = {};
    globalHeap.faults = {};
    Heap::eitherHeap = {};
}

unsigned AllocationCount() {
    return Heap::allocations;
}

void ResetAllocationCount() {
    Heap::allocations = 0;
}

std::size_t LiveBlockCount(HeapKind heap) {
    switch (heap) {
        case HeapKind::Local:
            return localHeap.LiveCount();
        case HeapKind::Global:
            return globalHeap.LiveCount();
        case HeapKind::Either:
            break;
    }
    return localHeap.LiveCount() + globalHeap.LiveCount();
}

std::vector<Handle> LockedGlobalBlocks() {
    std::vector<Handle> locked;
    for (unsigned name = 1; name <= detail::globalBlocks.count; ++name) {
        const Block& block = detail::globalBlocks.At(name);
        if (block.sizeClass != kFreeName && block.locks != 0)
            locked.push_back(static_cast<Handle>(name));
    }
    return locked;
}

void ResetHeaps() {
    localHeap.Reset();
    globalHeap.Reset();
    Heap::eitherHeap = {};
    Heap::faultsArmed = false;
}

}  // namespace ov
