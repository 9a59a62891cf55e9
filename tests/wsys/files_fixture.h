/*
 * Gives a test its own scratch directory and a way to fill it with files.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch.h"

namespace wsys::test {

// A fresh directory for one test, removed at its end.
class TempDirectoryTest : public ::testing::Test {
  protected:
    // Creates missing folders on the way and overwrites a file that exists.
    std::filesystem::path Make(const std::filesystem::path& relative,
                               const std::string& contents = "") {
        std::filesystem::path path = directory / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    const ov::test::ScratchDirectory scratch{"wsys-files"};
    // Must stay below scratch: members are initialised in the order declared.
    const std::filesystem::path directory = scratch.Path();
};

}  // namespace wsys::test
