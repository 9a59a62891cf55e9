// `ovnb`: the notebook on the window system, or driven by an automation script. Its command line
// is its arguments, joined by blanks: the scheduler passes the start token as the only one.
#include <iostream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    if (auto script = wsys::TakeAutomationOption(argc, argv)) {
        std::string line = CommandLine(argc, argv);
        return wsys::RunAutomation(*script, [&] { return ovnb::RunNotebook(line); }, std::cout);
    }
    wsys::InitializeWindowSystem(argc, argv);
    wsys::WindowSystemInterface ui;
    ov::InstallUserInterface(&ui);
    return ovnb::RunNotebook(CommandLine(argc, argv));
}
