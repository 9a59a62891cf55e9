// `ov`: the terminal commands (the agenda, the iCalendar export and import) run here without
// the window system; everything else is the desktop program, `ov-desktop` beside this
// executable, which takes over the process. Keeping Qt out of this executable lets the agenda
// start in a few milliseconds.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/agenda.h"
#include "shell/icscommands.h"
#include "wsys/filesearch.h"

namespace {

std::string DesktopProgram() {
    std::vector<char> path(4096);
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    std::string self =
        length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : "ov";
    std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "ov-desktop";
}

std::string CurrentDirectory() {
    char directory[4096];
    return getcwd(directory, sizeof directory) != nullptr ? directory : ".";
}

// The store is dropped with the process: freeing its blocks one by one would only cost time.
[[noreturn]] void Exit(int code) {
    std::fflush(nullptr);
    _exit(code);
}

[[noreturn]] void RunTerminalCommand(std::string_view command, int argc, char** argv) {
    std::vector<std::string> arguments(argv + 2, argv + argc);
    ov::AgendaConsole console;
    ov::InstallUserInterface(&console);
    std::string current = CurrentDirectory();
    if (command == "--import-ics") Exit(ov::RunImportIcs(arguments, current, stdout, stderr));

    ov::AgendaRequest request;
    if (command == "--export-ics") request.days = ov::kExportDays;
    if (!ov::ParseAgendaArguments(arguments, request, stderr, command)) Exit(2);
    ov::FileLocator locate{[](const std::string& name) { return wsys::SearchFile(name); }, current};
    if (command == "--export-ics") Exit(ov::RunExportIcs(request, locate, stdout, stderr));
    Exit(ov::RunAgenda(request, locate, stdout, stderr));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        std::string_view command = argv[1];
        if (command == "--agenda" || command == "--export-ics" || command == "--import-ics")
            RunTerminalCommand(command, argc, argv);
    }
    std::string desktop = DesktopProgram();
    argv[0] = desktop.data();
    execv(desktop.c_str(), argv);
    std::perror(desktop.c_str());
    return 1;
}
