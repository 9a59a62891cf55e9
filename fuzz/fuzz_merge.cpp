// Feeds arbitrary bytes to the notebook as a card file to merge and as files to import: merged
// into a notebook with pages of its own, and imported as a text file, an ASCII database and a
// binary file. Each must end in pages or in a message, never in a crash; the notebook's own
// pages must stay as they were, and what comes in must save and read back the same.

#include <cstdint>
#include <span>
#include <string>

#include "tests/support/nbk_checks.h"
#include "tests/support/nbk_import_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string directory = ovnb::test::FuzzDirectory("fuzz-merge");
    ovnb::test::ExerciseCardFileAndImports(std::span(data, size), directory);
    return 0;
}
