#pragma once

#include <string>
#include <vector>

// Starting another program, detached from this one.
namespace wsys {

// `program` is a path, or a name looked up on PATH. False when it could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace wsys
