/*
 * Checks a program's arguments against its declared syntax. One pass over the line answers --help
 * or --version at once and otherwise remembers the first fault, which is printed after the pass.
 * The caller gets an exit code, 0 when answered and 2 when refused, or nothing, which means that
 * the line is acceptable and the program can go on.
 */
#include "foundation/cmdline.h"

#include <algorithm>

namespace ov {
namespace {

constexpr ProgramOption kWindowSystemOptions[] = {
    {"-display", 1}, {"-platform", 1}, {"-session", 1}};

const ProgramOption* FindIn(std::span<const ProgramOption> options, std::string_view name) {
    auto found = std::find_if(options.begin(), options.end(),
                              [name](const ProgramOption& option) { return option.name == name; });
    return found != options.end() ? &*found : nullptr;
}

const ProgramOption* FindOption(const CommandLineSyntax& syntax, std::string_view name) {
    // The program's own options win over a window system option of the same name.
    if (const ProgramOption* option = FindIn(syntax.options, name)) return option;
    if (syntax.windowSystem == WindowSystemOptions::PassedOn)
        return FindIn(kWindowSystemOptions, name);
    return nullptr;
}

struct Refusal {
    const char* what;
    std::string_view argument;
};

int Refuse(const CommandLineSyntax& syntax, const Refusal& refusal, std::FILE* errors) {
    const auto program = static_cast<int>(syntax.program.size());
    std::fprintf(errors, "%.*s: %s '%.*s'\nTry '%.*s --help' for more information.\n", program,
                 syntax.program.data(), refusal.what, static_cast<int>(refusal.argument.size()),
                 refusal.argument.data(), program, syntax.program.data());
    return 2;
}

bool IsOption(std::string_view argument) {
    // A lone "-" counts as a plain argument.
    return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

std::string_view SuiteVersion() {
    return OV_VERSION;
}

std::optional<int> AnswerCommandLine(const CommandLineSyntax& syntax, int argc,
                                     const char* const* argv, std::FILE* out, std::FILE* errors) {
    std::optional<Refusal> refusal;  // the first fault, told once the line is read
    bool optionsEnded = false;       // after "--" every argument is a plain one
    bool restIsTheProgramsOwn = false;
    int plain = 0;
    // --help and --version are answered wherever they stand, also after a fault.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--help") {
            std::fwrite(syntax.usage.data(), 1, syntax.usage.size(), out);
            return 0;
        }
        if (!optionsEnded && argument == "--version") {
            std::fprintf(out, "%.*s (Orvandel) %s\n", static_cast<int>(syntax.program.size()),
                         syntax.program.data(), OV_VERSION);
            return 0;
        }
        // From here on nothing more is checked, yet the loop runs on so that a later --help or
        // --version is still answered.
        if (refusal || restIsTheProgramsOwn) continue;
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsOption(argument)) {
            const ProgramOption* option = FindOption(syntax, argument);
            if (option == nullptr) {
                refusal = Refusal{"unknown option", argument};
            } else if (option->values == kRestOfLine) {
                restIsTheProgramsOwn = true;
            } else if (option->values >= argc - i) {
                // The remainder argc - i counts the option itself too: with argc 3 and -display at
                // index 2 it is 1, so the one value needed is missing.
                refusal = Refusal{"a value is missing after", argument};
            } else {
                // The values are stepped over unread, so even a --help standing there is taken as
                // a value.
                i += option->values;
            }
        } else if (++plain > syntax.plainArguments) {
            refusal = Refusal{"unexpected argument", argument};
        }
    }
    if (refusal) return Refuse(syntax, *refusal, errors);
    return std::nullopt;
}

}  // namespace ov
