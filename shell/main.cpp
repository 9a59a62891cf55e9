// `ov`: the terminal agenda runs here without the window system; everything else is the
// desktop program, `ov-desktop` beside this executable, which takes over the process. Keeping
// Qt out of this executable lets the agenda start in a few milliseconds.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/agenda.h"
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

int RunAgendaCommand(int argc, char** argv) {
    ov::AgendaRequest request;
    std::vector<std::string> arguments(argv + 2, argv + argc);
    if (!ov::ParseAgendaArguments(arguments, request, stderr)) return 2;
    char directory[4096];
    std::string current = getcwd(directory, sizeof directory) != nullptr ? directory : ".";
    ov::AgendaConsole console;
    ov::InstallUserInterface(&console);
    ov::FileLocator locate{[](const std::string& name) { return wsys::SearchFile(name); }, current};
    int code = ov::RunAgenda(request, locate, stdout, stderr);
    // The store is dropped with the process: freeing its blocks one by one would only cost time.
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--agenda") return RunAgendaCommand(argc, argv);
    std::string desktop = DesktopProgram();
    argv[0] = desktop.data();
    execv(desktop.c_str(), argv);
    std::perror(desktop.c_str());
    return 1;
}
