#pragma once

#include <cstdint>
#include <utility>

#include "foundation/mem.h"

// A block of the global heap owned by a scope and locked for its life. A block that could not
// be had is empty: the heap's fault switches reach the notebook's buffers this way.
namespace ovnb {

class HeapBlock {
  public:
    HeapBlock() = default;
    explicit HeapBlock(std::uint32_t size) {
        ov::Status status = 0;
        handle_ = ov::AllocGlobal(status, size);
        if (handle_ != 0) bytes_ = ov::GlobalLock(handle_);
        size_ = handle_ != 0 ? size : 0;
    }
    ~HeapBlock() { Release(); }
    HeapBlock(HeapBlock&& other) noexcept { *this = std::move(other); }
    HeapBlock& operator=(HeapBlock&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, 0);
            bytes_ = std::exchange(other.bytes_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

    explicit operator bool() const { return handle_ != 0; }
    std::uint8_t* data() const { return bytes_; }
    std::uint32_t size() const { return size_; }

    void Release() {
        if (handle_ == 0) return;
        ov::GlobalUnlock(handle_);
        ov::FreeGlobal(handle_);
        handle_ = 0;
        bytes_ = nullptr;
        size_ = 0;
    }

  private:
    ov::Handle handle_ = 0;
    std::uint8_t* bytes_ = nullptr;
    std::uint32_t size_ = 0;
};

}  // namespace ovnb
