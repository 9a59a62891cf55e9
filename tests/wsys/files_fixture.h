/*
 * Gives each test its own directory under the system's temporary one, with a helper that fills it
 * with files.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace wsys::test {

// A fresh directory for one test, removed at its end.
class TempDirectoryTest : public ::testing::Test {
  protected:
    TempDirectoryTest() {
        // mkdtemp writes the chosen name over the X's, so it needs a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wsys-files-XXXXXX").string();
        directory = mkdtemp(pattern.data());
    }
    ~TempDirectoryTest() override {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::filesystem::path Make(const std::filesystem::path& relative,
                               const std::string& contents = "") {
        std::filesystem::path path = directory / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::filesystem::path directory;
};

}  // namespace wsys::test
