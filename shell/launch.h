#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Starting the notebook from the scheduler's menu: the program `ovnb` beside this one, else
// on the PATH, started with the start token as its command line.
namespace ov {

// Command 62; 1 when the notebook was started, 0 after the message.
int StartNotebook();

// The notebook program in `ownDirectory`, else in the first directory of `searchPath` (a PATH:
// directories separated by ':') that has it.
std::optional<std::string> FindNotebookProgram(const std::string& ownDirectory,
                                               const std::string& searchPath);
// Starts the program found, after the memory test; 1, or 0 after the message.
int LaunchNotebook(const std::optional<std::string>& program, std::uint64_t freeMemory);

}  // namespace ov
