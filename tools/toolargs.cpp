/*
 * Collects a tool's arguments after the program name and ends the process itself for help, an
 * option or a wrong number, so a returned list has exactly `count` entries.
 */
#include "tools/toolargs.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace ov::tools {

std::vector<std::string> ToolArguments(int argc, char** argv, std::size_t count,
                                       const char* usage) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool wrong = arguments.size() != count;
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") {
            std::printf("%s", usage);
            std::exit(0);
        }
        // Only noted here, so that a later --help still wins.
        if (std::string_view(argument).starts_with('-')) wrong = true;
    }
    if (wrong) {
        std::fprintf(stderr, "%s", usage);
        std::exit(2);
    }
    return arguments;
}

}  // namespace ov::tools
