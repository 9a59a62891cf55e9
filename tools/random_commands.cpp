// Runs long random sequences of the scheduler's commands on its window (offscreen), each saved
// and started again every 25 commands, and reports the first sequence that ends the program,
// breaks the store or loses what was saved, with its seed and the commands that led there:
//   random_commands FIRST_SEED RUNS COMMANDS [DATAFILE]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datafile/filebuffer.h"
#include "tests/support/command_run.h"
#include "tools/toolargs.h"
#include "wsys/application.h"

namespace {

constexpr int kRestartEvery = 25;

// Takes the whole text as a decimal number or ends the program with 2. For "12x" strtoul stops at
// the x, so *end is not the terminator; empty text needs its own test, because there *end is
// already the terminator and the value would pass as 0.
unsigned Number(const std::string& text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') {
        std::fprintf(stderr, "random_commands: not a number: %s\n", text.c_str());
        std::exit(2);
    }
    return static_cast<unsigned>(value);
}

// A file that cannot be read ends the program with 2, which keeps 1 for a sequence that failed.
std::vector<std::uint8_t> ReadDataFile(const std::string& path) {
    ov::WholeFile file = ov::ReadWholeFile(path, ov::kMaxDataFileBytes);
    if (!file.Read()) {
        std::fprintf(stderr, "random_commands: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    return file.bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = ov::tools::ToolArguments(
        argc, argv, argc == 5 ? 4 : 3,
        "usage: random_commands FIRST_SEED RUNS COMMANDS [DATAFILE]\n"
        "Gives the scheduler's window RUNS random sequences of COMMANDS commands each, seeded\n"
        "FIRST_SEED, FIRST_SEED + 1, ...; each is saved and started again every 25 commands.\n"
        "Each starts from an empty store, or from the data file DATAFILE (only read; the clock\n"
        "starts on Monday 20 July 2026 at 7:30).\n"
        "Stops at the first sequence that ends the program, breaks the store or loses what was\n"
        "saved, prints its seed and commands, and exits with 1.\n");
    const unsigned first = Number(arguments[0]);
    const unsigned runs = Number(arguments[1]);
    const int commands = static_cast<int>(Number(arguments[2]));
    // No bytes stand for the empty store.
    const std::vector<std::uint8_t> start =
        arguments.size() == 4 ? ReadDataFile(arguments[3]) : std::vector<std::uint8_t>{};
    // Set before the window system starts, because Qt chooses its platform when the application is
    // created; the 1 replaces a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    wsys::InitializeWindowSystem(argc, argv, "random_commands: no offscreen platform");
    long given = 0;
    // With FIRST_SEED 5 and RUNS 3 the seeds are 5, 6 and 7.
    for (unsigned seed = first; seed < first + runs; ++seed) {
        const ov::test::CommandRunReport report =
            ov::test::RunRandomCommands(seed, commands, kRestartEvery, start);
        given += report.commands;
        if (report.problems.empty()) continue;
        std::printf("seed %u, command %d:\n", seed, report.commands);
        for (const std::string& line : report.problems)
            std::printf("%s\n", line.c_str());
        return 1;
    }
    std::printf("%u runs, %ld commands: every one held\n", runs, given);
    return 0;
}
