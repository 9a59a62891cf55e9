#pragma once

#include <string>
#include <vector>

// The command lines of the small programs under tools/ and bench/.
namespace ov::tools {

// The positional arguments of the command line, `count` of them. -h or --help prints `usage` to
// standard output and exits with 0. Any other argument that starts with '-', or another number of
// arguments, prints `usage` to standard error and exits with 2: a mistyped option never becomes
// the name of a file the program writes.
std::vector<std::string> ToolArguments(int argc, char** argv, std::size_t count, const char* usage);

}  // namespace ov::tools
