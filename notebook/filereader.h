#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/filedescriptor.h"

// Reads an open file by position, never past its end: every read names its length and fails
// when the file holds fewer bytes there, so no field can point a reader outside the file.
namespace ovnb {

class FileReader {
  public:
    FileReader(int fd, std::uint64_t position) : fd_(fd), position_(position) {}

    // Exactly `count` bytes, or false (the position then stays where it was).
    bool Read(void* out, std::size_t count);
    bool ReadWord(std::uint16_t& word);
    // At most `count` bytes: what the file holds from here.
    std::size_t ReadUpTo(void* out, std::size_t count);
    bool Skip(std::size_t count);
    std::uint64_t Position() const { return position_; }

  private:
    std::uint64_t Remaining() const;

    int fd_;
    std::uint64_t position_;
};

// Opens a regular file for reading, found by its name ignoring case; a name ending in "." also
// finds the file of that name without it, as the old systems took "README." for "README".
// `found` is its path. Null when there is none (`refusal` empty) or what has the name cannot be
// read as a file: a folder, a pipe or a device (`refusal` says which, or the system's error).
std::unique_ptr<ov::FileDescriptor> OpenFileToRead(const std::string& path, std::string& found,
                                                   std::string& refusal);

}  // namespace ovnb
