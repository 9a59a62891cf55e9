#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "notebook/notebook.h"
#include "tests/support/scratch.h"

// A directory of its own for each test (notebook files and the runtime directory that holds
// the TempFile) and a notebook whose messages are recorded.
namespace ovnb::test {

class NotebookFileTest : public ::testing::Test {
  protected:
    NotebookFileTest();
    ~NotebookFileTest() override;

    std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::vector<std::uint8_t> ReadFile(const std::string& name) const;
    std::vector<std::string> Files() const;  // the directory's entries, sorted

    // A notebook on 7 x 16 pixel characters; its messages go to `reports`.
    std::unique_ptr<Notebook> NewBook();
    // The text of index position i as the page reads.
    static std::string PageText(Notebook& book, std::uint16_t i);
    // Makes the current page's text the body of a new position in the TempFile and copies the
    // entry into the index, as leaving a changed page does.
    static void StorePage(Notebook& book, std::uint16_t i, const std::string& text);

    std::vector<std::pair<int, std::string>> reports;
    std::vector<std::string> causes;  // the cause of each report

  private:
    const ov::test::ScratchDirectory scratch_{"ovnb-test"};
    const std::string directory_ = scratch_.Path();
};

}  // namespace ovnb::test
