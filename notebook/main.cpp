// `ovnb`: the notebook on the window system, or driven by an automation script. Its command line
// is its arguments, joined by blanks: the scheduler passes the start token as the only one.
#include <iostream>
#include <string>
#include <string_view>

#include "notebook/startup.h"
#include "wsys/application.h"
#include "wsys/automation.h"
#include "wsys/interface.h"

namespace {

std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

constexpr const char* kUsage =
    "Usage: ovnb --automate SCRIPT [ARGS...]\n"
    "The notebook of Orvandel. Start it from the scheduler's Notebook menu: started otherwise it\n"
    "refuses to run. It opens FIRST.NBK of the current directory.\n"
    "  --automate SCRIPT  runs it under the automation driver, with ARGS as its command line\n"
    "                     (see docs/automation.md)\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (auto script = wsys::TakeAutomationOption(argc, argv)) {
        std::string line = CommandLine(argc, argv);
        return wsys::RunAutomation(*script, [&] { return ovnb::RunNotebook(line); }, std::cout);
    }
    wsys::InitializeWindowSystem(argc, argv);
    wsys::WindowSystemInterface ui;
    ov::InstallUserInterface(&ui);
    return ovnb::RunNotebook(CommandLine(argc, argv));
}
