// `ov-desktop`: the scheduler on the window system, or driven by an automation script. `ov`
// hands over to it for everything but the terminal agenda and the iCalendar exchange.
#include <cstdio>
#include <iostream>

#include "shell/startup.h"
#include "shell/subcommands.h"
#include "wsys/application.h"
#include "wsys/automation.h"
#include "wsys/interface.h"
#include "wsys/timechange.h"

int main(int argc, char** argv) {
    const ov::ProgramCommandLine commandLine(ov::Program::Desktop);
    if (auto status = commandLine.Answer(argc, argv)) return *status;
    wsys::SetProgramName("Orvandel", "orvandel");
    if (auto script = wsys::TakeAutomationOption(argc, argv)) {
        return wsys::RunAutomation(
            *script, [&] { return ov::RunScheduler(argc, argv); }, std::cout);
    }
    wsys::InitializeWindowSystem(
        argc, argv,
        "ov: no display found; `ov --agenda` shows the schedules in a terminal without one");
    wsys::WatchSystemClock();
    wsys::WindowSystemInterface ui;
    ov::InstallUserInterface(&ui);
    return ov::RunScheduler(argc, argv);
}
