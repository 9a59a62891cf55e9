#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

// The notebook program run in this process under the automation driver, in a directory of its
// own with a profile of its own, so that a test can look into what the window system recorded
// (the recording printer) as well as at what the driver printed.
namespace ovnb::test {

class NotebookProgramTest : public ::testing::Test {
  protected:
    NotebookProgramTest();
    ~NotebookProgramTest() override;

    void WriteProfile(const std::string& text) const;
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    // Runs the notebook, started with its token, under the script; `lines` are the driver's
    // JSON lines.
    void Run(const std::string& script);
    std::vector<std::string> LinesWith(const std::string& text) const;

    const ov::test::ScratchDirectory scratch{"ovnb-program"};
    const std::filesystem::path directory = scratch.Path();
    std::vector<std::string> lines;

  private:
    std::filesystem::path previousDirectory_;
};

}  // namespace ovnb::test
