#pragma once

#include <sys/mount.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace ov::test {

// A file system of `size` bytes mounted at `at` (made when missing) of which all but `free`
// bytes are taken by a file named "taken", for as long as it lives; nothing where file systems
// cannot be mounted (not root). Its pages are of 4 KiB: a file of a few bytes takes one.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::filesystem::path& at, std::size_t free, std::size_t size = 16 * 1024)
        : at_(at) {
        std::filesystem::create_directories(at);
        const std::string options = "size=" + std::to_string(size);
        mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (mounted_) std::ofstream(at / "taken") << std::string(size - free, 'x') << std::flush;
    }
    // Detached even while a file in it is still open (a lock the code under test holds until
    // its process ends): it goes once that file is closed, and its folder can be removed now.
    ~SmallFileSystem() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    // Gives the taken space back.
    void MakeRoom() const { std::filesystem::remove(at_ / "taken"); }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

}  // namespace ov::test
