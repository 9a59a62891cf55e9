#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// The notebook's scratch file for the bodies of changed pages between saves. It belongs to one
// running notebook only: it is created exclusively, with mode 0600, in the user's runtime
// directory (else the temporary directory) and has no name, so that it is gone as soon as the
// process ends, also after a crash.
namespace ovnb {

class TempFile {
  public:
    // A new empty scratch file; null when none can be made.
    static std::unique_ptr<TempFile> Create();
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Descriptor() const { return fd_; }
    // Appends the bytes; the position where they begin, or nothing when they could not all be
    // written (the file is then cut back to its old end).
    std::optional<std::uint32_t> Append(std::span<const std::uint8_t> bytes);
    void Empty();

  private:
    explicit TempFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace ovnb
