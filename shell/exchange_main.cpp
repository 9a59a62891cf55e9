// `ov-exchange`: the iCalendar export and import, which `ov --export-ics` and `ov --import-ics`
// hand over to (shell/main.cpp has read their command line), on the iCalendar library.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cmdline.h"
#include "shell/agenda.h"
#include "shell/icscommands.h"

namespace {

int RunExchangeCommand(std::string_view command, const std::vector<std::string>& arguments) {
    const ov::FileLocator locate = ov::SchedulerFiles();
    if (command == "--import-ics")
        return ov::RunImportIcs(arguments, locate.homeDirectory, stdout, stderr);
    ov::AgendaRequest request;
    request.days = ov::kExportDays;
    if (!ov::ParseAgendaArguments(arguments, request, stderr, command)) return 2;
    return ov::RunExportIcs(request, locate, stdout, stderr);
}

}  // namespace

constexpr ov::ProgramOption kOptions[] = {{"--export-ics", ov::kRestOfLine},
                                          {"--import-ics", ov::kRestOfLine}};

constexpr std::string_view kUsage =
    "Usage: ov-exchange --export-ics [DAY] [--days N]\n"
    "       ov-exchange --import-ics FILE\n"
    "The iCalendar export and import of ov, which runs this program for them: see `ov --help`.\n";

constexpr ov::CommandLineSyntax kSyntax{"ov-exchange", kUsage, kOptions};

int main(int argc, char** argv) {
    if (auto status = ov::AnswerCommandLine(kSyntax, argc, argv, stdout, stderr)) return *status;
    const std::string_view command = argc >= 2 ? argv[1] : "";
    if (command != "--export-ics" && command != "--import-ics") {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
        return 2;
    }
    ov::AgendaConsole console;
    ov::InstallUserInterface(&console);
    const int code = RunExchangeCommand(command, std::vector<std::string>(argv + 2, argv + argc));
    // The store is dropped with the process: freeing its blocks one by one would only cost time.
    std::fflush(nullptr);
    _exit(code);
}
