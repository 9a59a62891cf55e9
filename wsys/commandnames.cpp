/*
 * Keeps one process-wide table of commands and searches it in order, by name or by number, so the
 * first match wins when there are duplicates.
 */
#include "wsys/commandnames.h"

#include <utility>

namespace wsys {
namespace {

// Made on first use, so it is ready even during static initialisation.
std::vector<NamedCommand>& Registered() {
    static std::vector<NamedCommand> commands;
    return commands;
}

}  // namespace

void RegisterCommandNames(std::vector<NamedCommand> commands) {
    Registered() = std::move(commands);
}

std::optional<int> CommandNumberOfName(std::string_view name) {
    for (const NamedCommand& command : Registered()) {
        if (command.name == name) return command.number;
    }
    return std::nullopt;
}

std::string CommandNameOfNumber(int number) {
    for (const NamedCommand& command : Registered()) {
        if (command.number == number) return command.name;
    }
    return {};
}

}  // namespace wsys
