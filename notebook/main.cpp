// `ovnb`: the notebook on the window system, or driven by an automation script. Its command line
// is its arguments, joined by blanks: the scheduler passes the start token as the only one.
#include <climits>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "foundation/cmdline.h"
#include "notebook/startup.h"
#include "wsys/application.h"
#include "wsys/automation.h"
#include "wsys/interface.h"

namespace {

constexpr ov::ProgramOption kOptions[] = {{"--automate", 1}};

constexpr std::string_view kUsage =
    "Usage: ovnb [--automate SCRIPT] [COMMAND LINE...]\n"
    "The Orvandel notebook. Start it from the scheduler's Notebook menu: started another way it\n"
    "refuses to run. It opens FIRST.NBK of the directory it was started in.\n"
    "\n"
    "  --automate SCRIPT  run driven by SCRIPT, without a display, with the rest as its command\n"
    "                     line (docs/automation.md)\n"
    "  --help             show this help and end\n"
    "  --version          show the version and end\n";

// The command line is the scheduler's to give: any words, of which the first six characters
// count.
constexpr ov::CommandLineSyntax kSyntax{"ovnb", kUsage, kOptions, INT_MAX,
                                        ov::WindowSystemOptions::PassedOn};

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
    if (auto status = ov::AnswerCommandLine(kSyntax, argc, argv, stdout, stderr)) return *status;
    wsys::SetProgramName("Orvandel Notebook", "orvandel");
    if (auto script = wsys::TakeAutomationOption(argc, argv)) {
        std::string line = CommandLine(argc, argv);
        return wsys::RunAutomation(
            *script, [&] { return ovnb::RunNotebook(line); }, std::cout);
    }
    wsys::InitializeWindowSystem(argc, argv, "ovnb: no display found");
    wsys::WindowSystemInterface ui;
    ov::InstallUserInterface(&ui);
    return ovnb::RunNotebook(CommandLine(argc, argv));
}
