/*
 * Gives a test a scratch directory and a notebook that records its messages. The constructor
 * points the process-wide runtime directory at .run before NewBook makes the TempFile, and the
 * destructor clears that setting along with leftover save and allocation faults. WriteFile and
 * ReadFile move raw bytes, while PageText and StorePage go through the notebook's own body
 * functions.
 */
#include "tests/notebook/nbk_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/atomicfile.h"
#include "foundation/mem.h"
#include "wsys/runtime.h"

namespace ovnb::test {

namespace fs = std::filesystem;

NotebookFileTest::NotebookFileTest() {
    fs::create_directory(directory_ + "/.run");
    wsys::SetRuntimeDirectory(directory_ + "/.run");
}

NotebookFileTest::~NotebookFileTest() {
    wsys::SetRuntimeDirectory("");
    ov::InjectSaveFault(std::nullopt);
    ov::ClearAllocationFaults();
}

void NotebookFileTest::WriteFile(const std::string& name,
                                 const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as no bytes, the same as an empty one; Files tells the two
// apart.
std::vector<std::uint8_t> NotebookFileTest::ReadFile(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> NotebookFileTest::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
        std::string name = entry.path().filename().string();
        if (name != ".run") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<Notebook> NotebookFileTest::NewBook() {
    auto book = std::make_unique<Notebook>(
        DisplayMetrics{7, 16}, [this](int text, std::string_view name, std::string_view cause) {
            // Both lists grow together, so the cause at a position belongs to the report at the
            // same position.
            reports.emplace_back(text, name);
            causes.emplace_back(cause);
        });
    EXPECT_TRUE(book->MakeEmpty());
    book->CreateTempFile();
    return book;
}

std::string NotebookFileTest::PageText(Notebook& book, std::uint16_t i) {
    std::vector<std::uint8_t> text(kTextBufferSize);
    PagePicture picture;
    book.ReadPageBody(book.index.At(i), picture, text);
    return reinterpret_cast<const char*>(text.data());
}

void NotebookFileTest::StorePage(Notebook& book, std::uint16_t i, const std::string& text) {
    PageEntry e = book.index.At(i);
    // A failed ASSERT leaves just this function: the calling test goes on, with the index entry
    // unchanged.
    ASSERT_EQ(book.WritePageBody(e, PagePicture{}, text), 1);
    SetPageFlags(e, kEntryInTemp);
    book.index.Set(i, e);
    book.modified = true;
}

}  // namespace ovnb::test
