/*
 * Runs the whole program in a sandbox and checks what it prints by reading the text back out of
 * the PDF file. The fixture points the profile's printer entry at a PDF inside the sandbox before
 * a test starts, and a script of steps then prints to it. Tests that need another target rewrite
 * the profile or choose the file in Printer Setup, and look at the driver's lines as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/support/driver.h"
#include "tests/support/small_filesystem.h"

namespace ov {
namespace {

using test::DriverRun;
using test::PdfText;
using test::SchedulerSandbox;

// Looks for each part on its own, so the order of the parts is not checked. A failed check does
// not stop the loop, and every missing part is reported with the whole text.
void ExpectAll(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// Counts form feeds, one to a page; text without any gives 0.
int Pages(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
}

class PrintEndToEnd : public ::testing::Test {
  protected:
    PrintEndToEnd() {
        sandbox.ProvideSample();
        const std::string profile = "[windows]\ndevice=PDF,pdf," + pdf + "\n";
        sandbox.WriteFile(".win.ini", std::vector<std::uint8_t>(profile.begin(), profile.end()));
    }

    // Runs the steps on the sample's Tuesday, 15 December 2026 at 10:40, and reads the PDF.
    std::string PrintedText(const std::string& steps) {
        run = sandbox.Run("clock 2026-12-15 10:40\n" + steps);
        // A fatal ASSERT needs a function returning void, so a bad exit code is recorded here and
        // the PDF is read all the same.
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return PdfText(pdf);
    }

    SchedulerSandbox sandbox;
    // Must stay declared after the sandbox, because members are initialised in order and this one
    // asks the sandbox for its path.
    const std::string pdf = sandbox.PathOf("printed schedule.pdf");
    DriverRun run;
};

TEST_F(PrintEndToEnd, F12PrintsTheDisplayedDayAndTheNextOnOnePageAfterNo) {
    // The answer is queued ahead of F12, so it is there when the print raises its question.
    const std::string text = PrintedText("key Keypad+\nanswer no\nkey F12\n");
    EXPECT_EQ(run.LinesWith("\"text\": \"Print page 2 ?\"").size(), 1u);
    EXPECT_EQ(Pages(text), 1) << text;
    // The part with line breaks also checks that the rows follow each other: the run from 6:45
    // lasts 30 minutes, and 1:15 free from 7:15 leads up to 8:30.
    ExpectAll(text,
              {
                  "Wednesday 16 December 2026",
                  "Orvandel 10:40a 12/15/26 schedule for",
                  "Wednesday 12/16/26 <+1> 6 events occupying 4:10 (8:35 free) 32% full",
                  " 6:45a Morning run -r (:30)\n 7:15a FREE (1:15)\n 8:30a Read the mail -r (:30)",
                  "Thursday 12/17/26 <+2> ",
              });
}

TEST_F(PrintEndToEnd, PrintTodaysSchedulePrintsTodayWithTheCalendarOnPageTwo) {
    const std::string text = PrintedText("key Keypad+\nanswer yes\ncommand PrintTodaysSchedule\n");
    EXPECT_EQ(Pages(text), 2) << text;
    // The display was moved on to the 16th, yet today's page is the 15th. The calendar starts four
    // weeks before Monday 14 December, on 16 November, and its thirteenth week starts 84 days
    // later, on 8 February. The brackets take the place of the spaces beside the 15.
    ExpectAll(text, {
                        "Tuesday 15 December 2026",
                        "Tuesday 12/15/26 * ",
                        "12:15p Buy a birthday present (:30)",
                        "Wednesday 12/16/26 <+1> ",
                        "Orvandel 3 Month Calendar",
                        "M T W H F Sa Su",
                        "Nov 16 17 18 19 20 21 22 Nov",
                        "Dec 14[15]16 17 18 19 20 Dec",
                        "Feb 8 9 10 11 12 13 14 Feb",
                        "Future highlighted events for December 2026",
                        "1) W 16th 1pm - 2:30p Project planning meeting (1:30)",
                    });
}

// A disk too full for the PDF: the message says so with the file and the cause, and no file
// cut short is left.
TEST_F(PrintEndToEnd, ADiskTooFullForThePdfSaysWhichFileAndWhy) {
    test::SmallFileSystem small(sandbox.PathOf("small"), 0);
    if (!small.Mounted()) GTEST_SKIP() << "needs a small file system of its own (root)";
    const std::string full = sandbox.PathOf("small/schedule.pdf");
    const std::string profile = "[windows]\ndevice=PDF,pdf," + full + "\n";
    // Replaces the profile the fixture wrote, so it has to come before the run.
    sandbox.WriteFile(".win.ini", std::vector<std::uint8_t>(profile.begin(), profile.end()));
    run = sandbox.Run("clock 2026-12-15 10:40\nanswer no\nkey F12\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(test::Has(run, "\"text\": \"Printer error occurred. \\n" + full +
                                   " could not be written: No space left on device.\""));
    EXPECT_FALSE(sandbox.Exists("small/schedule.pdf"));
}

// Printer Setup chooses a PDF file by its path and keeps the choice in the profile: F12 prints
// there, and the next opening shows it. A PDF file without a path, or a folder for one, is
// refused and said why.
TEST_F(PrintEndToEnd, PrinterSetupChoosesThePdfFileThatF12PrintsTo) {
    const std::string chosen = sandbox.PathOf("chosen.pdf");
    const std::string folder = sandbox.PathOf("folder");
    std::filesystem::create_directory(folder);
    // The path field is emptied and confirmed, which is refused, and the dialog stays open for the
    // folder, refused too. The first dump catches that second hint. Ctrl+A then selects the
    // folder's path so that typing replaces it, and the third confirmation is accepted. The second
    // dump comes from a fresh opening after F12.
    run = sandbox.Run(
        "clock 2026-12-15 10:40\ncommand PrinterSetup\nselect 20 0\nfocus 21\n"
        "key Ctrl+A\nkey Delete\nclick 1\ntype " +
        folder + "\nclick 1\ndump\nkey Ctrl+A\ntype " + chosen +
        "\nclick 1\nanswer no\nkey F12\ncommand PrinterSetup\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> dialogs = run.LinesWith("{\"dialog\": \"PrinterSetup\"");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_NE(dialogs[0].find("\"hint\": {\"id\": 21, \"text\": \"" + folder +
                              " is not a plain file.\"}"),
              std::string::npos)
        << dialogs[0];
    EXPECT_NE(dialogs[1].find("\"id\": 21, \"kind\": \"edit\", \"text\": \"" + chosen + "\""),
              std::string::npos)
        << dialogs[1];
    EXPECT_EQ(run.LinesWith("\"beep\"").size(), 2u) << "the empty path and the folder";
    const std::vector<std::uint8_t> profile = sandbox.ReadFile(".win.ini");
    EXPECT_NE(std::string(profile.begin(), profile.end()).find("device=PDF,pdf," + chosen + "\n"),
              std::string::npos);
    EXPECT_NE(PdfText(chosen).find("Tuesday 15 December 2026"), std::string::npos);
}

}  // namespace
}  // namespace ov
