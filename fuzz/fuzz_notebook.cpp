// Feeds arbitrary bytes to the notebook as a notebook file: opening it, reading every page,
// storing the pages again, saving and reopening it, and merging it into another notebook must
// end in pages or in a message, never in a crash, and what it saves must read back the same.

#include <cstdint>
#include <span>
#include <string>

#include "tests/support/nbk_checks.h"
#include "tests/support/nbk_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string directory = ovnb::test::FuzzDirectory("fuzz-notebook");
    ovnb::test::ExerciseNotebookFile(std::span(data, size), directory);
    return 0;
}
