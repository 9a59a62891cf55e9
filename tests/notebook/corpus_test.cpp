#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/notebook/nbk_fixture.h"
#include "tests/support/nbk_exercise.h"

namespace ovnb::test {
namespace {

using NotebookCorpusTest = NotebookFileTest;

// Inputs kept from fuzzing and made by hand for the readers' bounds: each runs through what
// the fuzz target does with its inputs, which aborts on any broken promise.
TEST_F(NotebookCorpusTest, EveryKeptInputOpensStoresSavesAndMergesSafely) {
    int inputs = 0;
    for (const auto& file : std::filesystem::directory_iterator(OV_NOTEBOOK_CORPUS_DIR)) {
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        ExerciseNotebookFile(bytes, PathOf(""));
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace ovnb::test
