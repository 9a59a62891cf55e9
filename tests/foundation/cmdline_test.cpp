/*
 * Checks AnswerCommandLine, which sees the arguments before the program does and either answers
 * them or leaves them to it. Ask builds the argument list and a syntax with two options, captures
 * both streams and returns them with the status. Status 0 goes with help or version on the output
 * stream, 2 with a refusal on the error stream, and no status with silence, which means the
 * program carries on.
 */
#include "foundation/cmdline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/captured.h"

namespace ov {
namespace {

// "--agenda" takes all that follows it, "--automate" exactly one value.
constexpr ProgramOption kOptions[] = {{"--agenda", kRestOfLine}, {"--automate", 1}};
constexpr std::string_view kUsage = "Usage: ov [--agenda]\n";

struct Answer {
    std::optional<int> status;
    std::string out;
    std::string errors;
};

Answer Ask(std::vector<const char*> arguments, int plainArguments = 0,
           WindowSystemOptions windowSystem = WindowSystemOptions::Refused) {
    // The tests list only what follows the program's name, which takes the first place in the
    // argument list.
    arguments.insert(arguments.begin(), "ov");
    const test::CapturedOutput out, errors;
    const CommandLineSyntax syntax{"ov", kUsage, kOptions, plainArguments, windowSystem};
    Answer answer;
    answer.status = AnswerCommandLine(syntax, static_cast<int>(arguments.size()), arguments.data(),
                                      out.File(), errors.File());
    answer.out = out.Text();
    answer.errors = errors.Text();
    return answer;
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWhereverTheyStand) {
    const std::string version = "ov (Orvandel) " + std::string(SuiteVersion()) + "\n";
    // A question is answered even behind an unknown option, as in "--bogus --version", and of two
    // questions the first one counts.
    const struct {
        std::vector<const char*> arguments;
        std::string out;
    } cases[] = {
        {{"--help"}, std::string(kUsage)},
        {{"--version"}, version},
        {{"--agenda", "tomorrow", "--help"}, std::string(kUsage)},
        {{"--bogus", "--version"}, version},
        {{"--version", "--help"}, version},
    };
    for (const auto& c : cases) {
        const Answer answer = Ask(c.arguments);
        EXPECT_EQ(answer.status, 0) << c.arguments[0];
        EXPECT_EQ(answer.out, c.out) << c.arguments[0];
        EXPECT_EQ(answer.errors, "") << c.arguments[0];
    }
    EXPECT_EQ(SuiteVersion(), "2.0");
}

TEST(CommandLine, WhatTheProgramTakesIsLeftToIt) {
    // In "--automate --help" the second word is the option's value and so no question, while a
    // "--help" after "--agenda" is still answered, as the test above shows.
    const struct {
        std::vector<const char*> arguments;
        int plainArguments;
    } cases[] = {
        {{}, 0},
        {{"--agenda", "--days", "3", "fri"}, 0},  // the rest of the line is the agenda's own
        {{"--automate", "--help"}, 0},            // a script may have any name
        {{"TOKEN"}, 1},
        {{"--", "--help"}, 1},  // after "--" an argument is never an option
    };
    for (const auto& c : cases) {
        const Answer answer = Ask(c.arguments, c.plainArguments);
        EXPECT_EQ(answer.status, std::nullopt);
        EXPECT_EQ(answer.out + answer.errors, "");
    }
}

TEST(CommandLine, RefusesWhatTheProgramDoesNotTakeWithStatusTwo) {
    // The first offender is the one named, and a lone "-" counts as a plain argument, not as an
    // option.
    const struct {
        std::vector<const char*> arguments;
        std::string first;
    } cases[] = {
        {{"--bogus"}, "ov: unknown option '--bogus'"},
        {{"-x", "--agenda"}, "ov: unknown option '-x'"},
        {{"--automate"}, "ov: a value is missing after '--automate'"},
        {{"stray"}, "ov: unexpected argument 'stray'"},
        {{"-"}, "ov: unexpected argument '-'"},
    };
    for (const auto& c : cases) {
        const Answer answer = Ask(c.arguments);
        EXPECT_EQ(answer.status, 2) << c.first;
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.errors, c.first + "\nTry 'ov --help' for more information.\n");
    }
    // One plain argument is allowed here, so "TWO" is one too many.
    EXPECT_EQ(Ask({"ONE", "TWO"}, 1).status, 2);
}

// A session manager restarts a desktop program with the window system's own options.
TEST(CommandLine, ADesktopProgramLeavesTheWindowSystemItsOptions) {
    const std::vector<const char*> restart = {"-session", "10d2e3f4", "-display", ":1"};
    EXPECT_EQ(Ask(restart, 0, WindowSystemOptions::PassedOn).status, std::nullopt);
    // Without PassedOn the same line is refused, since "-session" is then no option of the
    // program.
    EXPECT_EQ(Ask(restart).status, 2);
    // Passing the options on does not excuse a missing value.
    EXPECT_EQ(Ask({"-session"}, 0, WindowSystemOptions::PassedOn).status, 2);
}

}  // namespace
}  // namespace ov
