// The scheduler's command line as a terminal user meets it: the answers that need no display
// come without one, and without a display the desktop program says so in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/process.h"
#include "tests/support/scratch.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// The options a help lists, in order.
std::vector<std::string> ListedOptions(const std::string& help) {
    // Only lines indented by exactly two spaces before the dashes count, so wrapped descriptions
    // and the usage line are passed over. The name ends at the next space: "  --agenda [DAY]" has
    // it at 10, and 10 - 2 = 8 characters give "--agenda". A line without a further space is taken
    // to its end.
    std::vector<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  --", 0) == 0) options.push_back(line.substr(2, line.find(' ', 2) - 2));
    return options;
}

// Runs the built programs as child processes, with a scratch directory of its own for each test
// serving as data, runtime and working directory, so that no test sees the schedules of another or
// of the user.
class CommandLineTest : public testing::Test {
  protected:
    CommandLineTest() { fs::create_directories(directory_ + "/share"); }

    // A terminal with no display at all, or with `display` as DISPLAY, on Sunday 20 December
    // 2026 at noon.
    ProcessResult Run(const char* program, std::vector<std::string> arguments,
                      const std::string& display = "") {
        // These would otherwise be inherited from whoever runs the tests, and a real display or a
        // chosen Qt platform would let the desktop program start.
        std::vector<std::string> environment =
            EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        environment.push_back("ORVANDEL_DATA_DIR=" + directory_ + "/share");
        environment.push_back("ORVANDEL_RUNTIME_DIR=" + directory_);
        // An empty `display` leaves DISPLAY unset, which is not the same as setting it to an empty
        // string.
        if (!display.empty()) environment.push_back("DISPLAY=" + display);
        arguments.insert(arguments.begin(), program);
        ProcessOptions options;
        // With a fixed clock the programs' idea of today does not depend on when the tests run.
        options.clockStart = "2026-12-20 12:00:00";
        return RunProcess(arguments, environment, directory_, options);
    }

    const std::string& Directory() const { return directory_; }

  private:
    // Must stay declared before directory_, which is initialised from it; members are built in the
    // order of their declaration.
    const ScratchDirectory scratch_{"ov-cmdline"};
    const std::string directory_ = scratch_.Path();
};

TEST_F(CommandLineTest, HelpAndVersionNeedNoDisplay) {
    const ProcessResult help = Run(OV_PATH, {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: ov [--agenda [DAY] [--days N]]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--automate SCRIPT"), std::string::npos);
    EXPECT_EQ(help.errors, "");

    const ProcessResult version = Run(OV_PATH, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ov (Orvandel) 2.0\n");

    const ProcessResult desktop = Run(OV_DESKTOP_PATH, {"--help"});
    EXPECT_EQ(desktop.status, 0);
    EXPECT_EQ(desktop.out.rfind("Usage: ov-desktop", 0), 0u) << desktop.out;

    const ProcessResult exchange = Run(OV_EXCHANGE_PATH, {"--version"});
    EXPECT_EQ(exchange.status, 0);
    EXPECT_EQ(exchange.out, "ov-exchange (Orvandel) 2.0\n");
}

TEST_F(CommandLineTest, AnUnknownOptionIsRefusedBeforeAnythingStarts) {
    for (const char* program : {OV_PATH, OV_DESKTOP_PATH, OV_EXCHANGE_PATH}) {
        const ProcessResult run = Run(program, {"--frobnicate"});
        EXPECT_EQ(run.status, 2) << program;
        EXPECT_EQ(run.out, "") << program;
        // The text searched for runs across the line break into the hint on the next line and
        // stops at the quote, since what follows differs between the programs.
        EXPECT_NE(run.errors.find("unknown option '--frobnicate'\nTry '"), std::string::npos)
            << run.errors;
    }
}

// Each program's help and command line come from the parts of the subcommand table it runs;
// ov reads them all, since it hands them on.
TEST_F(CommandLineTest, EachProgramReadsTheSubcommandsItRuns) {
    // `subcommands` is compared as a whole, so both the set and its order in the help matter.
    // `refused` is an option another program has but this one lacks; it is empty for ov, which
    // lists them all.
    const struct {
        const char* program;
        std::vector<std::string> subcommands;
        std::string refused;
    } cases[] = {
        {OV_PATH,
         {"--agenda", "--export-ics", "--import-ics", "--sync", "--automate", "--help",
          "--version"},
         ""},
        {OV_EXCHANGE_PATH,
         {"--export-ics", "--import-ics", "--sync", "--help", "--version"},
         "--agenda"},
        {OV_DESKTOP_PATH, {"--automate", "--help", "--version"}, "--import-ics"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const ProcessResult help = Run(c.program, {"--help"});
        EXPECT_EQ(ListedOptions(help.out), c.subcommands) << help.out;
        if (c.refused.empty()) continue;
        // Leaving an option out of the help is not enough: the program must also reject it, with
        // status 2 as for any unknown option.
        const ProcessResult refused = Run(c.program, {c.refused});
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.errors.find("unknown option '" + c.refused + "'"), std::string::npos)
            << refused.errors;
    }
}

TEST_F(CommandLineTest, WithoutADisplayTheDesktopProgramSaysSoInOneLine) {
    const std::string line =
        "ov: no display found; `ov --agenda` shows the schedules in a terminal without one\n";
    // The first round has no DISPLAY at all, the second names one that is expected not to answer.
    // Both must end in the same line, and the exact comparison fails if Qt adds a message of its
    // own.
    for (const std::string display : {"", ":4711"}) {
        const ProcessResult run = Run(OV_PATH, {}, display);
        // Status 1 marks a command line that was understood but could not be carried out; a wrong
        // one gives 2.
        EXPECT_EQ(run.status, 1) << display;
        EXPECT_EQ(run.errors, line) << display;
        EXPECT_EQ(run.out, "") << display;
    }
    // Run under the same conditions, this shows that the advice in the message holds.
    const ProcessResult agenda = Run(OV_PATH, {"--agenda", "12/24/26"});
    EXPECT_EQ(agenda.status, 0) << agenda.errors;
    EXPECT_EQ(agenda.out.rfind("Thursday 12/24/26", 0), 0u) << agenda.out;
}

// The export and import run in ov-exchange beside ov, so that the agenda loads no iCalendar
// library; ov hands them over with their arguments.
TEST_F(CommandLineTest, TheExportAndImportAreHandedOverWithTheirArguments) {
    const ProcessResult exported = Run(OV_PATH, {"--export-ics", "12/24/26", "--days", "1"});
    EXPECT_EQ(exported.status, 0) << exported.errors;
    EXPECT_EQ(exported.out.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << exported.out;
    // The refusal also has to come back through ov: the caller sees the status and the message as
    // if ov had done the work itself. The day is left out here, so "--days" must not be read as
    // one.
    const ProcessResult refused = Run(OV_PATH, {"--export-ics", "--days", "0"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.errors.find("--days takes a number from 1 to 366"), std::string::npos)
        << refused.errors;
}

// Whatever a calendar file holds, the import's messages are its own, naming the line; nothing of
// the iCalendar library's reaches the terminal.
TEST_F(CommandLineTest, TheImportSpeaksForItself) {
    // The first case breaks the nesting of BEGIN and END, which stops the import with status 1.
    // The second is nested correctly but full of bad values in the time zone, the recurrence rule
    // and the alarm; these must neither fail the import nor print anything.
    const struct Case {
        const char* name;
        std::string text;
        int status;
        std::string errors;
    } cases[] = {
        {"an END before its BEGIN", "BEGIN:VCALENDAR\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n", 1,
         "ov: cal.ics: line 2: END:VEVENT where the VCALENDAR begun on line 1 is not ended; "
         "nothing was imported\n"},
        {"values of every kind gone wrong",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
         "BEGIN:VTIMEZONE\r\nTZID:Odd\r\nBEGIN:STANDARD\r\nDTSTART:16010101Tx\r\n"
         "TZOFFSETFROM:+9999\r\nTZOFFSETTO:abc\r\nRRULE:FREQ=NEVER\r\nEND:STANDARD\r\n"
         "END:VTIMEZONE\r\n"
         "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;TZID=Odd:20270105T100000\r\nSUMMARY;X=\"a:b\":One\r\n"
         "DESCRIPTION:\r\nCATEGORY:x\r\nRRULE:FREQ=WEEKLY;BYDAY=XX\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:2\r\nDTSTART:20270106T100000\r\nSUMMARY:Two\r\n"
         "BEGIN:VALARM\r\nTRIGGER:-P300S\r\nEND:VALARM\r\nX-EMPTY;FOO=:\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n",
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the events of the one before. In the first round there may be
        // no such file, which remove reports by returning false, not by throwing.
        fs::remove(Directory() + "/TIMEDATA.PAK");
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the import opens it. Binary mode keeps the CRLF line ends as
        // written.
        std::ofstream(Directory() + "/cal.ics", std::ios::binary) << c.text;
        const ProcessResult imported = Run(OV_PATH, {"--import-ics", "cal.ics"});
        EXPECT_EQ(imported.status, c.status) << imported.out;
        // Comparing the whole of the error output, and not searching in it, is what catches a
        // stray line from the library.
        EXPECT_EQ(imported.errors, c.errors);
    }
}

}  // namespace
}  // namespace ov::test
