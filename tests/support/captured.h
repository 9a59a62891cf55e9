#pragma once

#include <stdio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ov::test {

// An output stream that keeps what is written to it in memory: it stands for the standard
// output or error of a run.
class CapturedOutput {
  public:
    CapturedOutput() : file_(open_memstream(&buffer_, &size_)) {}
    ~CapturedOutput() {
        std::fclose(file_);
        std::free(buffer_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::FILE* File() const { return file_; }
    // What was written so far.
    std::string Text() const {
        std::fflush(file_);
        return std::string(buffer_, size_);
    }

  private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

}  // namespace ov::test
