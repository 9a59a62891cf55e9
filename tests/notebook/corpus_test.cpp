#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/notebook/nbk_fixture.h"
#include "tests/support/nbk_exercise.h"
#include "tests/support/nbk_import_exercise.h"

namespace ovnb::test {
namespace {

using NotebookCorpusTest = NotebookFileTest;

// Runs every file of the corpus through the exercise; the number of files.
int RunCorpus(const char* corpus,
              void (*exercise)(std::span<const std::uint8_t>, const std::string&),
              const std::string& directory) {
    int inputs = 0;
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        exercise(bytes, directory);
        ++inputs;
    }
    return inputs;
}

// Inputs kept from fuzzing and made by hand for the readers' bounds: each runs through what
// the fuzz target does with its inputs, which aborts on any broken promise.
TEST_F(NotebookCorpusTest, EveryKeptInputOpensStoresSavesAndMergesSafely) {
    EXPECT_GT(RunCorpus(OV_NOTEBOOK_CORPUS_DIR, ExerciseNotebookFile, PathOf("")), 0);
}

// The same for the card files and the imports.
TEST_F(NotebookCorpusTest, EveryKeptCardFileMergesAndImportsSafely) {
    EXPECT_GT(RunCorpus(OV_MERGE_CORPUS_DIR, ExerciseCardFileAndImports, PathOf("")), 0);
}

}  // namespace
}  // namespace ovnb::test
