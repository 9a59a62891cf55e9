#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the notebook does with a file it is given, run on arbitrary bytes: open it and read every
// page, store every page again through the TempFile, save it, open the saved file and find the
// same pages there; and merge it into a new notebook. A broken promise aborts the process, so
// that the fuzz target and the test that replays its finds catch it alike.
namespace ovnb::test {

// `directory` holds the files the run writes.
void ExerciseNotebookFile(std::span<const std::uint8_t> bytes, const std::string& directory);

}  // namespace ovnb::test
