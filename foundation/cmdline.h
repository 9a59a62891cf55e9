#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

// What every program of the suite answers the same way on its command line: --help and
// --version print on standard output and end with status 0; an option the program does not
// take, an option without its value or a stray argument is refused with a short message on
// standard error and status 2.
namespace ov {

struct ProgramOption {
    std::string_view name;  // "--automate"
    // How many arguments after it are its own; kRestOfLine: everything that follows, which the
    // program reads itself ("--agenda [DAY] [--days N]").
    int values = 0;
};
inline constexpr int kRestOfLine = -1;

// Whether the program takes the window system's own options (-display, -platform, -session:
// a session manager restarts a desktop program with -session) and leaves them to it.
enum class WindowSystemOptions { Refused, PassedOn };

struct CommandLineSyntax {
    std::string_view program;  // the name in messages: "ov"
    std::string_view usage;    // what --help prints
    std::span<const ProgramOption> options;
    int plainArguments = 0;  // how many arguments that are no option the program takes
    WindowSystemOptions windowSystem = WindowSystemOptions::Refused;
};

// The suite's version, as --version shows it after the program's name.
std::string_view SuiteVersion();

// Empty when the program goes on to read its own options; otherwise the status to end with,
// after the help, the version or the refusal was printed.
std::optional<int> AnswerCommandLine(const CommandLineSyntax& syntax, int argc,
                                     const char* const* argv, std::FILE* out, std::FILE* errors);

}  // namespace ov
