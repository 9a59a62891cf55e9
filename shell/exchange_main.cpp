// `ov-exchange`: the iCalendar export and import and the sync, which `ov --export-ics`,
// `ov --import-ics` and `ov --sync` hand over to (shell/main.cpp has read their command line),
// on the iCalendar library.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/agenda.h"
#include "shell/icscommands.h"
#include "shell/schedulerfiles.h"
#include "shell/subcommands.h"
#include "shell/synccommand.h"

namespace {

int RunExchangeCommand(const ov::SubcommandEntry& subcommand,
                       const std::vector<std::string>& arguments) {
    const ov::FileLocator locate = ov::SchedulerFiles();
    if (subcommand.command == ov::Subcommand::ImportIcs)
        return ov::RunImportIcs(arguments, locate.homeDirectory, stdout, stderr);
    if (subcommand.command == ov::Subcommand::Sync) return ov::RunSync(locate, stdout, stderr);
    ov::AgendaRequest request;
    request.days = ov::kExportDays;
    if (!ov::ParseAgendaArguments(arguments, request, stderr, subcommand.name)) return 2;
    return ov::RunExportIcs(request, locate, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv) {
    const ov::ProgramCommandLine commandLine(ov::Program::Exchange);
    if (auto status = commandLine.Answer(argc, argv)) return *status;
    const ov::SubcommandEntry* subcommand = argc >= 2 ? ov::FindSubcommand(argv[1]) : nullptr;
    if (subcommand == nullptr || subcommand->runBy != ov::Program::Exchange) {
        std::fputs(commandLine.Help().c_str(), stderr);
        return 2;
    }
    ov::AgendaConsole console;
    ov::InstallUserInterface(&console);
    const int code =
        RunExchangeCommand(*subcommand, std::vector<std::string>(argv + 2, argv + argc));
    // The store is dropped with the process: freeing its blocks one by one would only cost time.
    std::fflush(nullptr);
    _exit(code);
}
