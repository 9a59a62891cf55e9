#pragma once

#include <string>
#include <string_view>

// Folders for the files of one test or benchmark, made under $TMPDIR (/tmp when it is not set)
// so that a run can be given a place of its own.
namespace ov::test {

// A fresh folder NAME-XXXXXX that only the user may enter; kept until the caller removes it.
// Throws std::system_error when none can be made.
std::string MakeScratchDirectory(std::string_view name);

// A fresh folder that goes, with everything in it, when this goes.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(std::string_view name) : path_(MakeScratchDirectory(name)) {}
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace ov::test
