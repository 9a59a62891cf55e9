// `ov-desktop`: the scheduler on the window system, or driven by an automation script. `ov`
// hands over to it for everything but the terminal agenda.
#include <cstdio>
#include <iostream>

#include "foundation/cmdline.h"
#include "shell/startup.h"
#include "wsys/application.h"
#include "wsys/automation.h"
#include "wsys/interface.h"
#include "wsys/timechange.h"

namespace {

constexpr ov::ProgramOption kOptions[] = {{"--automate", 1}};

constexpr std::string_view kUsage =
    "Usage: ov-desktop [--automate SCRIPT]\n"
    "The window of the Orvandel day scheduler, which `ov` starts; see `ov --help`.\n"
    "\n"
    "  --automate SCRIPT  run driven by SCRIPT, without a display (docs/automation.md)\n"
    "  --help             show this help and end\n"
    "  --version          show the version and end\n";

constexpr ov::CommandLineSyntax kSyntax{"ov-desktop", kUsage, kOptions, 0,
                                        ov::WindowSystemOptions::PassedOn};

}  // namespace

// The order of the steps matters. Help, version and bad arguments are answered before a display is
// needed, and a script is run before the window system is set up, so neither path depends on one.
// The user interface must be installed before RunScheduler starts.
int main(int argc, char** argv) {
    if (auto status = ov::AnswerCommandLine(kSyntax, argc, argv, stdout, stderr)) return *status;
    wsys::SetProgramName("Orvandel", "orvandel");
    if (auto script = wsys::TakeAutomationOption(argc, argv)) {
        // The scheduler is passed as a callable, so the automation decides when it starts; its
        // output goes to standard output.
        return wsys::RunAutomation(
            *script, [&] { return ov::RunScheduler(argc, argv); }, std::cout);
    }
    wsys::InitializeWindowSystem(
        argc, argv,
        "ov: no display found; `ov --agenda` shows the schedules in a terminal without one");
    wsys::WatchSystemClock();
    // Installed by address, so it must outlive the scheduler; as a local of main it does.
    wsys::WindowSystemInterface ui;
    ov::InstallUserInterface(&ui);
    return ov::RunScheduler(argc, argv);
}
