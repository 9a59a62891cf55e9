// The tiny program as a program of its own: run with --automate SCRIPT.
#include <iostream>

#include "tests/wsys/tiny_program.h"
#include "wsys/automation.h"

int main(int argc, char** argv) {
    std::optional<std::string> script = wsys::TakeAutomationOption(argc, argv);
    if (!script) {
        std::cerr << "usage: wsys_tiny --automate SCRIPT\n";
        return 2;
    }
    return wsys::RunAutomation(*script, &wsys::test::RunTinyProgram, std::cout);
}
