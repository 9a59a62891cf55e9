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

// The slot sizes. Links take 6 or 8 bytes, records 27 or 28, titles their length plus one
// (at most 82 when stored): each class holds its blocks side by side, so a big store touches
// few pages.
constexpr std::array<std::size_t, 7> kSlotSizes = {8, 16, 24, 32, 48, 64, 96};
constexpr auto kOwnMemory = static_cast<std::uint8_t>(kSlotSizes.size());  // a larger block

constexpr std::array<std::uint8_t, 13> kClassOfEighths = [] {
    std::array<std::uint8_t, 13> classes{};
    for (std::size_t eighths = 0; eighths < classes.size(); ++eighths) {
        std::uint8_t c = 0;
        while (kSlotSizes[c] < eighths * 8)
            ++c;
        classes[eighths] = c;
    }
    return classes;
}();

std::uint8_t SizeClassOf(std::size_t size) {
    return size <= kSlotSizes.back() ? kClassOfEighths[(size + 7) / 8] : kOwnMemory;
}

// Address space reserved whole and filled by the system with zeroed pages as they are first
// touched; null when it cannot be had.
std::uint8_t* ReserveZeroed(std::size_t bytes) {
    void* reserved = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return reserved == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(reserved);
}

constexpr std::size_t kChunkBytes = 16 * 1024;

// Asks for the pages of a chunk about to be used in one call rather than a fault for each:
// loading a big data file fills a thousand pages. Where the system cannot, they come as
// they are touched.
void Prefault(void* chunk) {
    madvise(chunk, kChunkBytes, MADV_POPULATE_WRITE);
}
// Each class never holds more slots at once than a heap has names.
constexpr std::size_t kArenaBytes = [] {
    std::size_t bytes = 0;
    for (std::size_t size : kSlotSizes)
        bytes += (detail::kMaxBlocks * size / kChunkBytes + 1) * kChunkBytes;
    return bytes;
}();

// The slots of one size, carved in chunks from the heap's arena; freed slots are reused first.
// Every byte of a slot past its block's size is zero, so a slot is handed out zeroed.
class SlotPool {
  public:
    std::uint8_t* Take(std::size_t slotSize, std::uint8_t* arena, std::size_t& arenaUsed) {
        if (!free_.empty()) {
            std::uint8_t* slot = free_.back();
            free_.pop_back();
            return slot;
        }
        if (end_ - next_ < static_cast<std::ptrdiff_t>(slotSize)) {
            next_ = arena + arenaUsed;
            end_ = next_ + kChunkBytes;
            arenaUsed += kChunkBytes;
            Prefault(next_);
            Poison(next_, kChunkBytes);
        }
        std::uint8_t* slot = next_;
        next_ += slotSize;
        return slot;
    }

    void Give(std::uint8_t* slot, std::size_t slotSize) {
        std::memset(slot, 0, slotSize);
        Poison(slot, slotSize);
        free_.push_back(slot);
    }

    void Clear() {
        free_.clear();
        next_ = end_ = nullptr;
    }

  private:
    std::vector<std::uint8_t*> free_;
    std::uint8_t* next_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

// One heap: its table of blocks, the arena of their slots, the names free for reuse, its byte
// count and its faults.
class Heap {
  public:
    explicit Heap(BlockTable& table) : table_(table) {}

    unsigned Allocate(Status& status, std::size_t size) {
        if (MustFail(size)) {
            status = 1;
            return 0;
        }
        unsigned name = TakeName();
        if (name == 0) {
            status = 1;
            return 0;
        }
        Block& block = table_.At(name);
        block = Block{};
        Place(block, size);
        liveBytes_ += size;
        ++liveCount_;
        ++allocations;
        return name;
    }

    bool Resize(Status& status, unsigned name, std::size_t size) {
        Block* block = table_.Find(name);
        if (block == nullptr) return false;
        std::size_t grow = size > block->size ? size - block->size : 0;
        if (MustFail(grow)) {
            status = 1;
            return false;
        }
        liveBytes_ = liveBytes_ - block->size + size;
        const Block old = *block;
        if (SizeClassOf(size) == old.sizeClass && old.sizeClass != kOwnMemory) {
            ResizeInSlot(*block, size);
        } else {
            Place(*block, size);
            std::memcpy(block->bytes, old.bytes, std::min<std::size_t>(old.size, size));
            GiveBack(old);
        }
        ++allocations;
        return true;
    }

    bool Release(unsigned name) {
        Block* block = table_.Find(name);
        if (block == nullptr) return false;
        liveBytes_ -= block->size;
        --liveCount_;
        GiveBack(*block);
        *block = Block{};
        freeNames_.push_back(name);
        return true;
    }

    void Reset() {
        if (table_.blocks != nullptr) {
            for (unsigned name = 1; name <= table_.count; ++name) {
                Block& block = table_.At(name);
                if (block.bytes != nullptr && block.sizeClass == kOwnMemory) delete[] block.bytes;
            }
            munmap(table_.blocks, kTableBytes);
            Unpoison(arena_, kArenaBytes);
            munmap(arena_, kArenaBytes);
        }
        for (SlotPool& pool : pools_)
            pool.Clear();
        table_ = BlockTable{};
        arena_ = nullptr;
        arenaUsed_ = 0;
        freeNames_.clear();
        liveBytes_ = 0;
        liveCount_ = 0;
        faults = {};
    }

    std::size_t LiveCount() const { return liveCount_; }

    Faults faults;
    static inline Faults eitherHeap;
    static inline unsigned allocations = 0;

  private:
    bool MustFail(std::size_t size) {
        bool fail = false;
        if (faults.failAt != 0 && --faults.failAt == 0) fail = true;
        if (eitherHeap.failAt != 0 && --eitherHeap.failAt == 0) fail = true;
        if (faults.budget != 0 && liveBytes_ + size > faults.budget) fail = true;
        return fail;
    }

    // New zeroed bytes of `size` for the block: a slot of its class, or memory of its own.
    void Place(Block& block, std::size_t size) {
        const std::uint8_t sizeClass = SizeClassOf(size);
        if (sizeClass == kOwnMemory) {
            block.bytes = new std::uint8_t[size]();
        } else {
            block.bytes = pools_[sizeClass].Take(kSlotSizes[sizeClass], arena_, arenaUsed_);
            Unpoison(block.bytes, size);
        }
        block.size = static_cast<std::uint32_t>(size);
        block.sizeClass = sizeClass;
    }

    // What a shrinking block leaves of its slot is zeroed; a growing one finds zeros there.
    static void ResizeInSlot(Block& block, std::size_t size) {
        if (size < block.size) {
            std::memset(block.bytes + size, 0, block.size - size);
            Poison(block.bytes + size, block.size - size);
        } else {
            Unpoison(block.bytes, size);
        }
        block.size = static_cast<std::uint32_t>(size);
    }

    void GiveBack(const Block& block) {
        if (block.sizeClass == kOwnMemory) {
            delete[] block.bytes;
        } else {
            Unpoison(block.bytes, kSlotSizes[block.sizeClass]);
            pools_[block.sizeClass].Give(block.bytes, kSlotSizes[block.sizeClass]);
        }
    }

    unsigned TakeName() {
        if (!freeNames_.empty()) {
            unsigned name = freeNames_.back();
            freeNames_.pop_back();
            return name;
        }
        if (table_.count >= detail::kMaxBlocks || !Reserve()) return 0;
        if (table_.count % kBlocksPerChunk == 0) Prefault(&table_.blocks[table_.count]);
        ++table_.count;
        return table_.count;
    }

    bool Reserve() {
        if (table_.blocks != nullptr) return true;
        table_.blocks = reinterpret_cast<Block*>(ReserveZeroed(kTableBytes));
        arena_ = ReserveZeroed(kArenaBytes);
        if (table_.blocks != nullptr && arena_ != nullptr) return true;
        if (table_.blocks != nullptr) munmap(table_.blocks, kTableBytes);
        if (arena_ != nullptr) munmap(arena_, kArenaBytes);
        table_.blocks = nullptr;
        arena_ = nullptr;
        return false;
    }

    static constexpr std::size_t kBlocksPerChunk = kChunkBytes / sizeof(Block);
    // Whole chunks, so that prefaulting the last one stays inside the table.
    static constexpr std::size_t kTableBytes =
        (detail::kMaxBlocks / kBlocksPerChunk + 1) * kChunkBytes;

    BlockTable& table_;
    std::uint8_t* arena_ = nullptr;
    std::size_t arenaUsed_ = 0;
    std::array<SlotPool, kSlotSizes.size()> pools_;
    std::size_t liveBytes_ = 0;
    std::size_t liveCount_ = 0;
    std::vector<unsigned> freeNames_;
};

Heap localHeap(detail::localBlocks);
Heap globalHeap(detail::globalBlocks);

}  // namespace

LocalRef AllocLocal(Status& status, std::size_t size) {
    return static_cast<LocalRef>(localHeap.Allocate(status, size));
}

int FreeLocal(LocalRef block) {
    if (block == 0) return 0;
    if (!localHeap.Release(block)) InternalError(modules::kMem, 116);
    return 1;
}

std::size_t LocalSize(LocalRef block) {
    Block* found = detail::localBlocks.Find(block);
    return found == nullptr ? 0 : found->size;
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
    Block* block = detail::globalBlocks.Find(handle);
    return block == nullptr ? 0 : static_cast<std::uint32_t>(block->size);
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
        if (block.bytes != nullptr && block.locks != 0) locked.push_back(static_cast<Handle>(name));
    }
    return locked;
}

void ResetHeaps() {
    localHeap.Reset();
    globalHeap.Reset();
    Heap::eitherHeap = {};
}

}  // namespace ov
