#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Runs a program as a user's shell would and collects what it printed.
namespace ov::test {

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string errors;
};

// Runs `arguments` (the program's path first) in `directory` with exactly `environment`
// ("NAME=value" entries) and waits for it. Its output passes through files in `directory`.
ProcessResult RunProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& directory);

// This process's environment without the named variables.
std::vector<std::string> EnvironmentWithout(std::initializer_list<std::string_view> names);

}  // namespace ov::test
