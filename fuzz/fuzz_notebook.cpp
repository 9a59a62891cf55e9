// Feeds arbitrary bytes to the notebook as a notebook file: opening it, reading every page,
// storing the pages again, saving and reopening it, and merging it into another notebook must
// end in pages or in a message, never in a crash, and what it saves must read back the same.

#include <stdlib.h>

#include <cstdint>
#include <span>
#include <string>

#include "tests/support/nbk_exercise.h"
#include "wsys/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where there is such a file system: every input is saved, and flushed, twice.
    static const std::string directory = [] {
        char inMemory[] = "/dev/shm/fuzz-notebook-XXXXXX";
        char onDisk[] = "/tmp/fuzz-notebook-XXXXXX";
        const char* made = mkdtemp(inMemory);
        if (made == nullptr) made = mkdtemp(onDisk);
        wsys::SetRuntimeDirectory(made);
        return std::string(made);
    }();
    ovnb::test::ExerciseNotebookFile(std::span(data, size), directory);
    return 0;
}
