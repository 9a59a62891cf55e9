#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cmdline.h"

// The scheduler's subcommands in one table: what each takes, which program runs it, and its
// lines of --help. Each program's command line and help are made from the parts it runs; `ov`
// reads them all, runs the agenda itself and hands the others to the program that runs them.
namespace ov {

// The scheduler's executables; Any marks what every one of them answers.
enum class Program { Ov, Exchange, Desktop, Any };

enum class Subcommand { Agenda, ExportIcs, ImportIcs, Sync, Automate, Help, Version };

struct SubcommandEntry {
    Subcommand command;
    std::string_view name;       // "--agenda"
    std::string_view arguments;  // what follows it, as the help shows it: "[DAY] [--days N]"
    int values;                  // how many arguments after it are its own (ProgramOption)
    Program runBy;
    std::string_view output;  // where its output goes in the usage line: "> FILE.ics"
    std::string_view help;    // what it does, in lines of the help
};

inline constexpr SubcommandEntry kSubcommands[] = {
    {Subcommand::Agenda, "--agenda", "[DAY] [--days N]", kRestOfLine, Program::Ov, "",
     "print the schedules of N days (1 unless given) from DAY\n"
     "(today unless given; \"tomorrow\", \"12/24\", \"fri\" and the\n"
     "like) and end; needs no display and saves nothing"},
    {Subcommand::ExportIcs, "--export-ics", "[DAY] [--days N]", kRestOfLine, Program::Exchange,
     "> FILE.ics",
     "write the schedules of N days (30 unless given, at most 366)\n"
     "from DAY to standard output as an iCalendar file"},
    {Subcommand::ImportIcs, "--import-ics", "FILE", kRestOfLine, Program::Exchange, "",
     "add the events of an iCalendar file to the data file of the\n"
     "current directory (refused while the scheduler runs on it)"},
    {Subcommand::Sync, "--sync", "", 0, Program::Exchange, "",
     "sync the data file with the calendar folder of the profile's\n"
     "[sync] section and, through its command, with the calendar\n"
     "server, once (refused while the scheduler runs on the data file,\n"
     "which syncs itself)"},
    {Subcommand::Automate, "--automate", "SCRIPT", 1, Program::Desktop, "",
     "run driven by SCRIPT, without a display (docs/automation.md)"},
    {Subcommand::Help, "--help", "", 0, Program::Any, "", "show this help and end"},
    {Subcommand::Version, "--version", "", 0, Program::Any, "", "show the version and end"},
};

// The executable's file name: "ov-exchange".
std::string_view ProgramName(Program program);

// The entry of that name, or null.
const SubcommandEntry* FindSubcommand(std::string_view name);

// What a program reads on its command line and prints for --help, made from the entries it
// runs (every entry for ov).
class ProgramCommandLine {
  public:
    explicit ProgramCommandLine(Program program);
    ProgramCommandLine(const ProgramCommandLine&) = delete;
    ProgramCommandLine& operator=(const ProgramCommandLine&) = delete;

    const std::string& Help() const { return help_; }
    // As AnswerCommandLine: empty when the program goes on, else the status to end with.
    std::optional<int> Answer(int argc, const char* const* argv) const;

  private:
    std::vector<ProgramOption> options_;
    std::string help_;
    CommandLineSyntax syntax_;
};

}  // namespace ov
