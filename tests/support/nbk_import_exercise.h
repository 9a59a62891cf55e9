#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the notebook does with a file of another program, run on arbitrary bytes: merged as a
// card file into a notebook with pages of its own (one read from its file, one changed in the
// TempFile, one with a picture), and imported as a text file, an ASCII database and a binary
// file. The notebook's own pages must stay as they were, every page added must read and save,
// and the imports must lose and repeat nothing of the file. A broken promise aborts the process.
namespace ovnb::test {

// `directory` holds the files the run writes.
void ExerciseCardFileAndImports(std::span<const std::uint8_t> bytes, const std::string& directory);

}  // namespace ovnb::test
