// `ov`: the terminal agenda, --help and --version run here, without the window system; the
// iCalendar export and import are `ov-exchange` beside this executable, and everything else is
// the desktop program, `ov-desktop` beside it, either of which takes over the process. Keeping
// Qt and the iCalendar library (with the Unicode libraries it loads) out of this executable
// lets the agenda answer in a few milliseconds, in a few megabytes and without a display.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cmdline.h"
#include "shell/agenda.h"

namespace {

constexpr ov::ProgramOption kOptions[] = {{"--agenda", ov::kRestOfLine},
                                          {"--export-ics", ov::kRestOfLine},
                                          {"--import-ics", ov::kRestOfLine},
                                          {"--automate", 1}};

constexpr std::string_view kUsage =
    "Usage: ov [--agenda [DAY] [--days N]]\n"
    "       ov --export-ics [DAY] [--days N] > FILE.ics\n"
    "       ov --import-ics FILE.ics\n"
    "The Orvandel day scheduler. Without an option it opens its window on the desktop; it keeps\n"
    "its data file, TIMEDATA.PAK, in the directory it was started in.\n"
    "\n"
    "  --agenda [DAY] [--days N]  print the schedules of N days (1 unless given) from DAY\n"
    "                             (today unless given; \"tomorrow\", \"12/24\", \"fri\" and the\n"
    "                             like) and end; needs no display and saves nothing\n"
    "  --export-ics [DAY] [--days N]\n"
    "                             write the schedules of N days (30 unless given, at most 366)\n"
    "                             from DAY to standard output as an iCalendar file\n"
    "  --import-ics FILE          add the events of an iCalendar file to the data file of the\n"
    "                             current directory (refused while the scheduler runs there)\n"
    "  --automate SCRIPT          run driven by SCRIPT, without a display (docs/automation.md)\n"
    "  --help                     show this help and end\n"
    "  --version                  show the version and end\n";

constexpr ov::CommandLineSyntax kSyntax{"ov", kUsage, kOptions, 0,
                                        ov::WindowSystemOptions::PassedOn};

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
    if (auto status = ov::AnswerCommandLine(kSyntax, argc, argv, stdout, stderr)) return *status;
    const std::string_view command = argc >= 2 ? argv[1] : "";
    if (command == "--agenda") RunAgendaCommand(argc, argv);
    if (command == "--export-ics" || command == "--import-ics")
        return HandOver("ov-exchange", argv);
    return HandOver("ov-desktop", argv);
}
