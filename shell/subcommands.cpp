/*
 * Turns the subcommand table into what each program reads and prints. The constructor of
 * ProgramCommandLine picks the entries its program reads, writes the usage lines, the program's
 * description and the option lines into the help, and collects the options for the parser; Answer
 * then hands the finished syntax to AnswerCommandLine. An entry added to kSubcommands for one of
 * the programs thus reaches usage, help and parsing together.
 */
#include "shell/subcommands.h"

#include <algorithm>
#include <cstdio>

namespace ov {
namespace {

struct ProgramEntry {
    Program program;
    std::string_view name;
    // Whether it runs without a subcommand too (the first usage line shows it in brackets).
    bool subcommandOptional;
    WindowSystemOptions windowSystem;
    std::string_view about;
};

constexpr ProgramEntry kPrograms[] = {
    {Program::Ov, "ov", true, WindowSystemOptions::PassedOn,
     "The Orvandel day scheduler. Without an option it opens its window on the desktop; it "
     "keeps\nits data file, TIMEDATA.PAK, in the directory it was started in.\n"},
    {Program::Exchange, "ov-exchange", false, WindowSystemOptions::Refused,
     "The iCalendar export and import of ov, which runs this program for them: see `ov "
     "--help`.\n"},
    {Program::Desktop, "ov-desktop", true, WindowSystemOptions::PassedOn,
     "The window of the Orvandel day scheduler, which `ov` starts; see `ov --help`.\n"},
};

// Where the help's descriptions begin.
constexpr std::size_t kHelpColumn = 29;

// Any has no row in kPrograms, so the program must be Ov, Exchange or Desktop; the result is used
// without a test for the end.
const ProgramEntry& EntryOf(Program program) {
    return *std::find_if(std::begin(kPrograms), std::end(kPrograms),
                         [program](const ProgramEntry& entry) { return entry.program == program; });
}

// ov reads every subcommand, since it hands on those it does not run itself.
bool Reads(Program program, const SubcommandEntry& entry) {
    return program == Program::Ov || entry.runBy == program || entry.runBy == Program::Any;
}

std::string WithArguments(const SubcommandEntry& entry) {
    std::string text(entry.name);
    if (!entry.arguments.empty()) text += " " + std::string(entry.arguments);
    return text;
}

// For ov this begins with "Usage: ov [--agenda [DAY] [--days N]]" and goes on, indented by the
// width of "Usage: ", with "ov --export-ics [DAY] [--days N] > FILE.ics". The brackets close
// before the output part is added.
std::string UsageLines(const ProgramEntry& program) {
    std::string lines;
    for (const SubcommandEntry& entry : kSubcommands) {
        if (entry.runBy == Program::Any || !Reads(program.program, entry)) continue;
        const bool first = lines.empty();
        std::string line = WithArguments(entry);
        if (first && program.subcommandOptional) line = "[" + line + "]";
        if (!entry.output.empty()) line += " " + std::string(entry.output);
        lines += (first ? "Usage: " : "       ") + std::string(program.name) + " " + line + "\n";
    }
    return lines;
}

// "  --name ARGUMENTS  what it does", the description in its column, on a line of its own
// after a name too long for it.
std::string OptionLines(const SubcommandEntry& entry) {
    std::string text = "  " + WithArguments(entry);
    // At least two spaces must separate name and description: "--agenda [DAY] [--days N]" with its
    // indent is 27 wide, so 27 + 2 = 29 just fits and gets two spaces; the --export-ics text is 31
    // wide and sends its description to the next line.
    text += text.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - text.size(), ' ')
                                           : "\n" + std::string(kHelpColumn, ' ');
    for (char c : entry.help)
        text += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
    return text + "\n";
}

}  // namespace

std::string_view ProgramName(Program program) {
    return EntryOf(program).name;
}

// The name must match whole, dashes included; the pointer is into the constant table and stays
// valid for the whole run.
const SubcommandEntry* FindSubcommand(std::string_view name) {
    auto found = std::find_if(std::begin(kSubcommands), std::end(kSubcommands),
                              [name](const SubcommandEntry& entry) { return entry.name == name; });
    return found != std::end(kSubcommands) ? &*found : nullptr;
}

ProgramCommandLine::ProgramCommandLine(Program program) {
    const ProgramEntry& entry = EntryOf(program);
    help_ = UsageLines(entry) + std::string(entry.about) + "\n";
    for (const SubcommandEntry& subcommand : kSubcommands) {
        if (!Reads(program, subcommand)) continue;
        help_ += OptionLines(subcommand);
        // --help and --version are answered by every program's command-line reading itself.
        if (subcommand.runBy != Program::Any)
            options_.push_back(ProgramOption{subcommand.name, subcommand.values});
    }
    // Comes last, when help_ and options_ are complete.
    syntax_ = CommandLineSyntax{entry.name, help_, options_, 0, entry.windowSystem};
}

std::optional<int> ProgramCommandLine::Answer(int argc, const char* const* argv) const {
    return AnswerCommandLine(syntax_, argc, argv, stdout, stderr);
}

}  // namespace ov
