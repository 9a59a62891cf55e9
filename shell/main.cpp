// `ov`: the terminal agenda, --help and --version run here, without the window system; the
// iCalendar export and import are `ov-exchange` beside this executable, and everything else is
// the desktop program, `ov-desktop` beside it, either of which takes over the process. Keeping
// Qt and the iCalendar library (with the Unicode libraries it loads) out of this executable
// lets the agenda answer in a few milliseconds, in a few megabytes and without a display.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/agenda.h"
#include "shell/schedulerfiles.h"
#include "shell/subcommands.h"

namespace {

// The program of that name in this executable's directory.
std::string ProgramBeside(const std::string& name) {
    std::vector<char> path(4096);
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    std::string self =
        length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : "ov";
    std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + name;
}

// Hands the process, with its arguments, to the program beside this one.
int HandOver(const std::string& name, char** argv) {
    std::string program = ProgramBeside(name);
    argv[0] = program.data();
    execv(program.c_str(), argv);
    std::perror(program.c_str());
    return 1;
}

// The store is dropped with the process: freeing its blocks one by one would only cost time.
[[noreturn]] void Exit(int code) {
    std::fflush(nullptr);
    _exit(code);
}

[[noreturn]] void RunAgendaCommand(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 2, argv + argc);
    ov::AgendaConsole console;
    ov::InstallUserInterface(&console);
    ov::AgendaRequest request;
    if (!ov::ParseAgendaArguments(arguments, request, stderr)) Exit(2);
    Exit(ov::RunAgenda(request, ov::SchedulerFiles(), stdout, stderr));
}

}  // namespace

int main(int argc, char** argv) {
    const ov::ProgramCommandLine commandLine(ov::Program::Ov);
    if (auto status = commandLine.Answer(argc, argv)) return *status;
    const ov::SubcommandEntry* subcommand = argc >= 2 ? ov::FindSubcommand(argv[1]) : nullptr;
    // Without a subcommand (or with the window system's own options) the desktop program runs.
    ov::Program program = subcommand != nullptr ? subcommand->runBy : ov::Program::Desktop;
    if (program == ov::Program::Any) program = ov::Program::Desktop;
    if (program == ov::Program::Ov) RunAgendaCommand(argc, argv);
    return HandOver(std::string(ov::ProgramName(program)), argv);
}
