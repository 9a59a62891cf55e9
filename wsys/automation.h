#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

// The automation driver: runs a program on the offscreen platform under a fixed clock, drives it
// from a script of one command a line and prints what a person would see as JSON lines. The
// language is described in docs/automation.md.
namespace wsys {

// The exit status of a run whose script is missing or cannot be read.
inline constexpr int kUnreadableScript = 2;

// Takes "--automate SCRIPT" out of the arguments; the script's path when it was there (empty
// when the option came last, without one).
std::optional<std::string> TakeAutomationOption(int& argc, char** argv);

// Runs `program` (the program's start-up and message loop, returning its exit code) under the
// script and returns that code. Creates the offscreen application when there is none. A script
// that cannot be read runs nothing: the reason goes to standard error, and the result is
// kUnreadableScript.
int RunAutomation(const std::string& scriptPath, const std::function<int()>& program,
                  std::ostream& out);

}  // namespace wsys
