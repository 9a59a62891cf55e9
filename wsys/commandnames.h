#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A program's commands by name, registered with its resources: the automation driver takes
// `command NextWeek` for the command's number and shows the names in `dump menu`.
namespace wsys {

struct NamedCommand {
    int number = 0;
    std::string name;
};

// Replaces the names known so far.
void RegisterCommandNames(std::vector<NamedCommand> commands);
std::optional<int> CommandNumberOfName(std::string_view name);
// Empty when the number names no command.
std::string CommandNameOfNumber(int number);

}  // namespace wsys
