#include "foundation/mem.h"

#include <sys/mman.h>

#include <algorithm>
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

// Under AddressSanitizer the unused part of a block's room is poisoned, so that reading or
// writing past a block's size is caught as it would be for a block of its own.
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

// Gives the block zeroed bytes of the new size, keeping what fits of the old ones.
void SetSize(Block& block, std::size_t size) {
    std::size_t kept = std::min<std::size_t>(block.size, size);
    if (size <= detail::kInlineBytes) {
        if (block.bytes != block.room) {
            Unpoison(block.room, detail::kInlineBytes);
            if (kept > 0) std::memcpy(block.room, block.bytes, kept);
            block.outside.reset();
            block.bytes = block.room;
        }
        Unpoison(block.room, detail::kInlineBytes);
        std::memset(block.room + kept, 0, detail::kInlineBytes - kept);
        Poison(block.room + size, detail::kInlineBytes - size);
    } else {
        auto outside = std::make_unique<std::uint8_t[]>(size);
        if (kept > 0) std::memcpy(outside.get(), block.bytes, kept);
        block.outside = std::move(outside);
        block.bytes = block.outside.get();
        Poison(block.room, detail::kInlineBytes);
    }
    block.size = static_cast<std::uint32_t>(size);
}

// One heap: its table of blocks, the names free for reuse, its byte count and its faults.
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
        block.size = 0;
        block.bytes = block.room;
        SetSize(block, size);
        block.locks = 0;
        block.live = true;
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
        SetSize(*block, size);
        ++allocations;
        return true;
    }

    bool Release(unsigned name) {
        Block* block = table_.Find(name);
        if (block == nullptr) return false;
        liveBytes_ -= block->size;
        --liveCount_;
        block->outside.reset();
        block->bytes = nullptr;
        block->size = 0;
        block->locks = 0;
        block->live = false;
        Poison(block->room, detail::kInlineBytes);
        freeNames_.push_back(name);
        return true;
    }

    void Reset() {
        if (table_.blocks != nullptr) {
            for (unsigned name = 1; name <= table_.count; ++name)
                table_.At(name).~Block();
            Unpoison(reinterpret_cast<std::uint8_t*>(table_.blocks), kTableBytes);
            munmap(table_.blocks, kTableBytes);
        }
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

    unsigned TakeName() {
        if (!freeNames_.empty()) {
            unsigned name = freeNames_.back();
            freeNames_.pop_back();
            return name;
        }
        if (table_.count >= detail::kMaxBlocks || !Reserve()) return 0;
        ++table_.count;
        new (&table_.At(table_.count)) Block{};
        return table_.count;
    }

    // The whole table in one mapping that the system fills with zeroed pages as they are
    // first touched, in large pages where it can: loading a big data file touches a lot of it.
    bool Reserve() {
        if (table_.blocks != nullptr) return true;
        void* table = mmap(nullptr, kTableBytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (table == MAP_FAILED) return false;
        madvise(table, kTableBytes, MADV_HUGEPAGE);
        table_.blocks = static_cast<Block*>(table);
        return true;
    }

    static constexpr std::size_t kTableBytes = sizeof(Block) * detail::kMaxBlocks;

    BlockTable& table_;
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
        if (block.live && block.locks != 0) locked.push_back(static_cast<Handle>(name));
    }
    return locked;
}

void ResetHeaps() {
    localHeap.Reset();
    globalHeap.Reset();
    Heap::eitherHeap = {};
}

}  // namespace ov
