// `ov-desktop`: the scheduler on the window system, or driven by an automation script.
#include <iostream>

#include "shell/startup.h"
#include "wsys/application.h"
#include "wsys/automation.h"
#include "wsys/interface.h"

int main(int argc, char** argv) {
    if (auto script = wsys::TakeAutomationOption(argc, argv)) {
        return wsys::RunAutomation(
            *script, [&] { return ov::RunScheduler(argc, argv); }, std::cout);
    }
    wsys::InitializeWindowSystem(argc, argv);
    wsys::WindowSystemInterface ui;
    ov::InstallUserInterface(&ui);
    return ov::RunScheduler(argc, argv);
}
