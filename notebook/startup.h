#pragma once

#include <string>

// The notebook program: the start token, the windows, FIRST.NBK, then the message loop.
namespace ovnb {

// Runs the notebook with its command line; returns the exit code.
int RunNotebook(const std::string& commandLine);

}  // namespace ovnb
