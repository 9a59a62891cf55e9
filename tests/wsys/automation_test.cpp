#include "wsys/automation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/clock.h"
#include "tests/support/scratch.h"
#include "tests/wsys/fixture.h"
#include "tests/wsys/tiny_program.h"

namespace wsys {
namespace {

class AutomationTest : public test::WindowTest {
  protected:
    std::vector<std::string> RunScript(const std::string& script) {
        const std::string path = scratch.Path() + "/script.txt";
        std::ofstream(path) << script;
        std::ostringstream out;
        exitCode = RunAutomation(path, &test::RunTinyProgram, out);
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    const ov::test::ScratchDirectory scratch{"wsys-automation"};
    // Stays -1 until RunScript stores a result, so an expected code of 4 cannot be met without a
    // run.
    int exitCode = -1;
};

bool Has(const std::string& line, const std::string& part) {
    // Matches anywhere in the line, so a test pins just the fields it names.
    return line.find(part) != std::string::npos;
}

TEST_F(AutomationTest, ScriptDrivesTicksKeysDialogsAndBoxes) {
    std::vector<std::string> lines = RunScript(
        "clock 1990-03-12 09:41:30\n"
        "dump\n"
        "tick 2\n"
        "dump\n"
        "key F2\n"
        "type Ann\n"
        "tick\n"
        "dump\n"
        "key Enter\n"
        "dump\n"
        "key Keypad+\n"
        "dump menu\n"
        "frobnicate\n"
        "answer no\n"
        "close\n"
        "dump\n");
    // The dump inside the dialog writes two lines, first the main window's and then the dialog's.
    // The count is asserted because the indexes below would otherwise run past the end.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_TRUE(Has(lines[0], "\"class\": \"Tiny\"")) << lines[0];
    EXPECT_TRUE(
        Has(lines[0],
            "{\"x\": 8, \"text\": \"09:41 ticks 0\", \"font\": \"normal\", \"grey\": false, "
            "\"inverted\": false}"))
        << lines[0];
    EXPECT_TRUE(Has(lines[0], "\"text\": \"nobody\", \"font\": \"strike\"")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "09:43 ticks 2")) << lines[1];
    // Inside the dialog: the tick still reaches the main window.
    EXPECT_TRUE(Has(lines[2], "09:44 ticks 3")) << lines[2];
    EXPECT_TRUE(Has(lines[3], "{\"dialog\": \"NameBox\"")) << lines[3];
    EXPECT_TRUE(
        Has(lines[3],
            "{\"id\": 5, \"kind\": \"edit\", \"text\": \"Ann\", \"checked\": 0, \"enabled\": true, "
            "\"focus\": true}"))
        << lines[3];
    EXPECT_TRUE(Has(lines[4], "\"text\": \"Ann\", \"font\": \"strike\"")) << lines[4];
    EXPECT_EQ(lines[5], "{\"beep\": true}");
    EXPECT_TRUE(
        Has(lines[6], "{\"popup\": \"&File\", \"command\": 10, \"text\": \"&Name...\\tF2\""))
        << lines[6];
    EXPECT_TRUE(Has(lines[6], "{\"popup\": \"System\", \"command\": 1006")) << lines[6];
    // Script lines count from 1, and frobnicate is the thirteenth. The error does not stop the
    // script: the close after it still runs.
    EXPECT_TRUE(Has(lines[7], "\"error\": \"unknown command\", \"line\": 13")) << lines[7];
    // The answer comes before there is a box to take it, and is kept until close raises one.
    EXPECT_EQ(
        lines[8],
        "{\"box\": {\"caption\": \"Tiny\", \"text\": \"Close Tiny?\", \"buttons\": \"yesno\", "
        "\"icon\": \"question\", \"systemModal\": false, \"answer\": \"no\", \"defaulted\": "
        "false}}");
    EXPECT_TRUE(Has(lines[9], "\"class\": \"Tiny\"")) << "the window stays after the refusal";
    // End of script: closed as by `close`; the box takes its default button, Yes.
    EXPECT_TRUE(Has(lines[10], "\"answer\": \"yes\", \"defaulted\": true")) << lines[10];
    EXPECT_EQ(lines[11], "{\"exit\": 4}");
    EXPECT_EQ(exitCode, 4);
}

TEST_F(AutomationTest, MinimisedClockTimeChangeAndFocus) {
    std::vector<std::string> lines = RunScript(
        "clock 1990-03-12 09:41:59.50\n"
        "minimize\n"
        "tick\n"
        "dump\n"
        "restore\n"
        "timechange\n"
        "dump\n"
        "key F2\n"
        "focus 2\n"
        "dump\n"
        "key Enter\n"
        "clock 1990-03-12 23:00\n"
        "tick\n"
        "dump\n"
        "answer yes\n");
    // Again the dump inside the dialog gives two lines, 2 and 3; the box and the exit raised by
    // the end of the script are 5 and 6.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(Has(lines[0], "\"minimized\": true, \"rows\": [{\"y\": 0, \"runs\": [{\"x\": "))
        << lines[0];
    // The quote before the 9 matters: minimised, the hour has no leading zero, unlike the 09:41 of
    // the open window.
    EXPECT_TRUE(Has(lines[0], "\"text\": \"9:42\"")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "\"minimized\": false")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\"text\": \"time changed\"")) << lines[1];
    EXPECT_TRUE(Has(lines[3],
                    "{\"id\": 2, \"kind\": \"button\", \"text\": \"Cancel\", \"checked\": 0, "
                    "\"enabled\": true, \"focus\": true}"))
        << lines[3];
    // Enter on the focused Cancel button cancels: the name stays. Setting the clock past the
    // timer made it due at once, and the tick then gave one more.
    EXPECT_TRUE(Has(lines[4], "23:01 ticks 3")) << lines[4];
    EXPECT_TRUE(Has(lines[4], "\"text\": \"time changed\"")) << lines[4];
    // No command follows the answer, so it waits for the box that the end of the script raises;
    // hence defaulted is false here.
    EXPECT_TRUE(Has(lines[5], "\"answer\": \"yes\", \"defaulted\": false")) << lines[5];
    EXPECT_EQ(lines[6], "{\"exit\": 4}");
}

TEST_F(AutomationTest, CommandsGoByNameAsByNumberAndTheMenuShowsTheNames) {
    std::vector<std::string> lines =
        RunScript("command Beep\ncommand 11\ncommand Frobnicate\ndump menu\ncommand Exit\n");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "{\"beep\": true}");
    EXPECT_EQ(lines[1], "{\"beep\": true}");
    EXPECT_EQ(lines[2], "{\"error\": \"unknown command name\", \"line\": 3}");
    EXPECT_TRUE(Has(lines[3],
                    "{\"popup\": \"&File\", \"command\": 10, \"text\": \"&Name...\\tF2\", "
                    "\"checked\": false, \"grey\": false, \"name\": \"Name\"}"))
        << lines[3];
    EXPECT_TRUE(Has(lines[3],
                    "{\"popup\": \"&File\", \"command\": 0, \"text\": \"\", "
                    "\"checked\": false, \"grey\": false, \"name\": \"\"}"))
        << "a separator has no name: " << lines[3];
    EXPECT_TRUE(Has(lines[4], "\"text\": \"Close Tiny?\"")) << "Exit closes: " << lines[4];
    EXPECT_EQ(lines[5], "{\"exit\": 4}");
}

TEST_F(AutomationTest, EndOfScriptInsideADialogCancelsItAndCloses) {
    std::vector<std::string> lines = RunScript("clock 2026-07-20 12:00\nkey F2\ntype Bob\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Has(lines[0], "\"box\"")) << lines[0];
    EXPECT_EQ(lines[1], "{\"exit\": 4}");
}

}  // namespace
}  // namespace wsys

namespace wsys {
namespace {

TEST(AutomationOption, IsTakenOutOfTheArguments) {
    char program[] = "ov", option[] = "--automate", script[] = "s.txt", other[] = "-x";
    char* argv[] = {program, other, option, script, nullptr};
    int argc = 4;
    EXPECT_EQ(TakeAutomationOption(argc, argv), "s.txt");
    ASSERT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "-x");
    // The closing null moves down with the arguments, so argv[argc] is still null.
    EXPECT_EQ(argv[2], nullptr);
    // With the option gone, a second call finds nothing.
    EXPECT_FALSE(TakeAutomationOption(argc, argv));
}

}  // namespace
}  // namespace wsys
