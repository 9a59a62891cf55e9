#include "foundation/mem.h"

#include <cstring>
#include <memory>

#include "foundation/report.h"

namespace ov {
namespace {

constexpr std::size_t kMaxBlocks = 65535;

struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    unsigned locks = 0;
    bool live = false;
};

struct Faults {
    unsigned failAt = 0;  // countdown; the allocation that brings it to 0 fails
    std::size_t budget = 0;
};

// One heap: a table of blocks indexed by name - 1, with a stack of free names.
class Heap {
public:
    unsigned Allocate(Status& status, std::size_t size, Faults& shared) {
        if (MustFail(size, shared)) {
            status = 1;
            return 0;
        }
        unsigned name = TakeName();
        if (name == 0) {
            status = 1;
            return 0;
        }
        Block& block = blocks_[name - 1];
        block.bytes = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
        block.size = size;
        block.locks = 0;
        block.live = true;
        liveBytes_ += size;
        ++liveCount_;
        ++allocations_;
        return name;
    }

    bool Resize(Status& status, unsigned name, std::size_t size, Faults& shared) {
        Block* block = Find(name);
        if (block == nullptr) return false;
        std::size_t grow = size > block->size ? size - block->size : 0;
        if (MustFail(grow, shared)) {
            status = 1;
            return false;
        }
        auto bytes = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
        std::memcpy(bytes.get(), block->bytes.get(), std::min(size, block->size));
        liveBytes_ = liveBytes_ - block->size + size;
        block->bytes = std::move(bytes);
        block->size = size;
        ++allocations_;
        return true;
    }

    bool Release(unsigned name) {
        Block* block = Find(name);
        if (block == nullptr) return false;
        liveBytes_ -= block->size;
        --liveCount_;
        *block = Block{};
        freeNames_.push_back(name);
        return true;
    }

    Block* Find(unsigned name) {
        if (name == 0 || name > blocks_.size()) return nullptr;
        Block& block = blocks_[name - 1];
        return block.live ? &block : nullptr;
    }

    void Reset() { *this = Heap{}; }

    Faults faults;
    std::size_t liveCount_ = 0;
    std::vector<Block> blocks_;
    static inline unsigned allocations_ = 0;

private:
    bool MustFail(std::size_t size, Faults& shared) {
        bool fail = false;
        for (Faults* f : {&faults, &shared}) {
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
        if (blocks_.size() >= kMaxBlocks) return 0;
        blocks_.emplace_back();
        return static_cast<unsigned>(blocks_.size());
    }

    std::size_t liveBytes_ = 0;
    std::vector<unsigned> freeNames_;
};

Heap localHeap;
Heap globalHeap;
Faults eitherHeap;

}  // namespace

LocalRef AllocLocal(Status& status, std::size_t size) {
    return static_cast<LocalRef>(localHeap.Allocate(status, size, eitherHeap));
}

int FreeLocal(LocalRef block) {
    if (block == 0) return 0;
    if (!localHeap.Release(block)) InternalError("mem", 116);
    return 1;
}

std::uint8_t* LocalBytes(LocalRef block) {
    Block* found = localHeap.Find(block);
    return found == nullptr ? nullptr : found->bytes.get();
}

std::size_t LocalSize(LocalRef block) {
    Block* found = localHeap.Find(block);
    return found == nullptr ? 0 : found->size;
}

Handle AllocGlobal(Status& status, std::uint32_t size) {
    return static_cast<Handle>(globalHeap.Allocate(status, size, eitherHeap));
}

Handle ReallocGlobal(Status& status, Handle handle, std::uint32_t size, unsigned /*flags*/) {
    return globalHeap.Resize(status, handle, size, eitherHeap) ? handle : 0;
}

int FreeGlobal(Handle handle) {
    if (handle == 0) return 0;
    if (!globalHeap.Release(handle)) InternalError("mem", 84);
    return 1;
}

std::uint8_t* GlobalLock(Handle handle) {
    Block* block = globalHeap.Find(handle);
    if (block == nullptr) return nullptr;
    ++block->locks;
    return block->bytes.get();
}

unsigned GlobalUnlock(Handle handle) {
    Block* block = globalHeap.Find(handle);
    if (block == nullptr) return 0;
    if (block->locks > 0) --block->locks;
    return block->locks;
}

unsigned GlobalLockCount(Handle handle) {
    Block* block = globalHeap.Find(handle);
    return block == nullptr ? 0 : (block->locks & 0xFF);
}

std::uint32_t GlobalSize(Handle handle) {
    Block* block = globalHeap.Find(handle);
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
        case HeapKind::Local: localHeap.faults.failAt = n; break;
        case HeapKind::Global: globalHeap.faults.failAt = n; break;
        case HeapKind::Either: eitherHeap.failAt = n; break;
    }
}

void SetByteBudget(HeapKind heap, std::size_t bytes) {
    if (heap != HeapKind::Global) localHeap.faults.budget = bytes;
    if (heap != HeapKind::Local) globalHeap.faults.budget = bytes;
}

void ClearAllocationFaults() {
    localHeap.faults = {};
    globalHeap.faults = {};
    eitherHeap = {};
}

unsigned AllocationCount() { return Heap::allocations_; }

void ResetAllocationCount() { Heap::allocations_ = 0; }

std::size_t LiveBlockCount(HeapKind heap) {
    switch (heap) {
        case HeapKind::Local: return localHeap.liveCount_;
        case HeapKind::Global: return globalHeap.liveCount_;
        case HeapKind::Either: break;
    }
    return localHeap.liveCount_ + globalHeap.liveCount_;
}

std::vector<Handle> LockedGlobalBlocks() {
    std::vector<Handle> locked;
    for (std::size_t i = 0; i < globalHeap.blocks_.size(); ++i) {
        const Block& block = globalHeap.blocks_[i];
        if (block.live && block.locks != 0) locked.push_back(static_cast<Handle>(i + 1));
    }
    return locked;
}

void ResetHeaps() {
    localHeap.Reset();
    globalHeap.Reset();
    eitherHeap = {};
}

}  // namespace ov
