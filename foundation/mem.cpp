#include "foundation/mem.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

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
constexpr std::uint8_t kOwnMemory = kSlotSizes.size();  // the size class of a larger block

std::uint8_t SizeClassOf(std::size_t size) {
    for (std::uint8_t c = 0; c < kSlotSizes.size(); ++c)
        if (size <= kSlotSizes[c]) return c;
    return kOwnMemory;
}

// The slots of one size, carved from chunks as they are needed; freed slots are reused first.
class SlotPool {
  public:
    std::uint8_t* Take(std::size_t slotSize) {
        if (!free_.empty()) {
            std::uint8_t* slot = free_.back();
            free_.pop_back();
            return slot;
        }
        if (end_ - next_ < static_cast<std::ptrdiff_t>(slotSize)) AddChunk();
        std::uint8_t* slot = next_;
        next_ += slotSize;
        return slot;
    }

    void Give(std::uint8_t* slot, std::size_t slotSize) {
        Poison(slot, slotSize);
        free_.push_back(slot);
    }

    void Clear() {
        for (auto& chunk : chunks_)
            Unpoison(chunk.get(), kChunkBytes);
        chunks_.clear();
        free_.clear();
        next_ = end_ = nullptr;
    }

  private:
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    void AddChunk() {
        chunks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kChunkBytes));
        next_ = chunks_.back().get();
        end_ = next_ + kChunkBytes;
        Poison(next_, kChunkBytes);
    }

    std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
    std::vector<std::uint8_t*> free_;
    std::uint8_t* next_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

// One heap: its table of blocks, the slots of their bytes, the names free for reuse, its byte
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
        Place(block, size, 0);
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
        Block old = *block;
        Place(*block, size, std::min<std::size_t>(old.size, size));
        if (old.bytes != block->bytes) GiveBack(old);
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
        }
        for (SlotPool& pool : pools_)
            pool.Clear();
        table_ = BlockTable{};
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
        for (Faults* f : {&faults, &eitherHeap}) {
            if (f->failAt != 0 && --f->failAt == 0) fail = true;
        }
        if (faults.budget != 0 && liveBytes_ + size > faults.budget) fail = true;
        return fail;
    }

    // Gives the block zeroed bytes of `size` in a slot of its class, keeping its first `kept`
    // bytes. A block stays in its slot while the class is the same.
    void Place(Block& block, std::size_t size, std::size_t kept) {
        const std::uint8_t sizeClass = SizeClassOf(size);
        std::uint8_t* bytes = block.bytes;
        if (bytes == nullptr || sizeClass != block.sizeClass || sizeClass == kOwnMemory) {
            bytes = sizeClass == kOwnMemory ? new std::uint8_t[size]
                                            : pools_[sizeClass].Take(kSlotSizes[sizeClass]);
            Unpoison(bytes, size);
            if (kept > 0) std::memcpy(bytes, block.bytes, kept);
        } else {
            Unpoison(bytes, size);
        }
        std::memset(bytes + kept, 0, size - kept);
        if (sizeClass != kOwnMemory) Poison(bytes + size, kSlotSizes[sizeClass] - size);
        block.bytes = bytes;
        block.size = static_cast<std::uint32_t>(size);
        block.sizeClass = sizeClass;
    }

    void GiveBack(const Block& block) {
        if (block.sizeClass == kOwnMemory) {
            delete[] block.bytes;
        } else {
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
        ++table_.count;
        return table_.count;
    }

    // The whole table in one mapping that the system fills with zeroed pages as they are
    // first touched.
    bool Reserve() {
        if (table_.blocks != nullptr) return true;
        void* table = mmap(nullptr, kTableBytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (table == MAP_FAILED) return false;
        table_.blocks = static_cast<Block*>(table);
        return true;
    }

    static constexpr std::size_t kTableBytes = sizeof(Block) * detail::kMaxBlocks;

    BlockTable& table_;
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
    if (!localHeap.Release(block)) InternalError("mem", 116);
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
    if (!globalHeap.Release(handle)) InternalError("mem", 84);
    return 1;
}

std::uint32_t GlobalSize(Handle handle) {
    Block* block = detail::globalBlocks.Find(handle);
    return block == nullptr ? 0 : static_cast<std::uint32_t>(block->size);
}

int ProbeMemory() {
    Status status = 0;
    LocalRef probe = AllocLocal(status, 2);
    if (status != 0) {
        ShowNoMemory("Unable to continue.");
        return 0;
    }
    FreeLocal(probe);
    return 1;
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
