/*
 * Prints from the whole notebook program into PDF files and checks the files, the message boxes
 * and what was on the disk before. The fixture stores a notebook of two pages, UseDevice names the
 * printer and its output path in the profile, and a run then prints with a menu command. The
 * device has to be set before the run it is meant for.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"
#include "tests/support/small_filesystem.h"

namespace ovnb::test {
namespace {

using ov::test::PdfText;

class NotebookPdfTest : public ::testing::Test {
  protected:
    // Ann sorts before Bob, so hers is the current page at the start and the first one printed.
    NotebookPdfTest() {
        sandbox.WriteFile(
            "FIRST.NBK",
            NotebookImage({ImagePage{"Ann 555-0101", 0, "Ann's text", {}, {}},
                           ImagePage{"Bob", 0, "Bob's first line\r\nsecond", {}, {}}}));
    }
    // Replaces the whole profile, so a test can call it again to send its next run elsewhere.
    void UseDevice(const std::string& device) const {
        const std::string profile = "[windows]\ndevice=" + device + "\n";
        sandbox.WriteFile(".win.ini", std::vector<std::uint8_t>(profile.begin(), profile.end()));
    }

    SchedulerSandbox sandbox;
};

TEST_F(NotebookPdfTest, TheSchedulersPdfFileIsLeftAloneForOneNamedAfterTheNotebook) {
    sandbox.WriteFile("schedule.pdf", {'o', 'l', 'd'});
    UseDevice("PDF,pdf," + sandbox.PathOf("schedule.pdf"));
    DriverRun run = sandbox.RunNotebook("command PrintAll\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    EXPECT_EQ(sandbox.ReadFile("schedule.pdf"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // The driver prints the box text with its newline escaped, so the pattern holds a backslash
    // and an n, not a line break.
    EXPECT_EQ(run.LinesWith("\"text\": \"The notebook was printed to the file\\n" +
                            sandbox.PathOf("FIRST.pdf") + "\"")
                  .size(),
              1u);
    const std::string text = PdfText(sandbox.PathOf("FIRST.pdf"));
    for (const char* part : {"Ann 555-0101", "Ann's text", "Bob", "Bob's first line", "second"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The loop above has to find both texts first: a missing second text would give npos, the
    // largest value, and pass this comparison.
    EXPECT_LT(text.find("Ann's text"), text.find("Bob's first line")) << text;
}

TEST_F(NotebookPdfTest, AnyOtherPdfFileIsPrintedToAsNamed) {
    UseDevice("PDF,pdf," + sandbox.PathOf("cards.pdf"));
    DriverRun run = sandbox.RunNotebook("command PrintOne\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.LinesWith("{\"box\": ").empty());
    const std::string text = PdfText(sandbox.PathOf("cards.pdf"));
    EXPECT_NE(text.find("Ann's text"), std::string::npos) << text;
    EXPECT_EQ(text.find("Bob"), std::string::npos) << "Print One prints the current page only";
}

// A PDF path that is no plain file, or a disk too full for the file: the message names the path
// and the cause, and what was there stays.
TEST_F(NotebookPdfTest, APrintThatCannotBeWrittenSaysWhereAndWhy) {
    // The pipe case needs no special rights and comes before the mount, so it is still checked
    // where the rest is skipped.
    ASSERT_EQ(mkfifo(sandbox.PathOf("pipe.pdf").c_str(), 0600), 0);
    UseDevice("PDF,pdf," + sandbox.PathOf("pipe.pdf"));
    DriverRun run = sandbox.RunNotebook("command PrintOne\n");
    EXPECT_TRUE(Has(run, "\"text\": \"Cannot print.\\n" + sandbox.PathOf("pipe.pdf") +
                             " is not a plain file.\""))
        << run.errors;
    // A pipe that had been replaced by a regular file under the same name would fail here.
    EXPECT_TRUE(std::filesystem::is_fifo(sandbox.PathOf("pipe.pdf")));

    ov::test::SmallFileSystem small(sandbox.PathOf("small"), 0);
    if (!small.Mounted()) GTEST_SKIP() << "needs a small file system of its own (root)";
    UseDevice("PDF,pdf," + sandbox.PathOf("small/cards.pdf"));
    run = sandbox.RunNotebook("command PrintAll\n");
    EXPECT_TRUE(Has(run, "\"text\": \"Not enough disk space to print.\\n" +
                             sandbox.PathOf("small/cards.pdf") +
                             " could not be written: No space left on device.\""))
        << run.errors;
    // The failed print leaves no empty or partial file behind.
    EXPECT_FALSE(sandbox.Exists("small/cards.pdf"));
}

}  // namespace
}  // namespace ovnb::test
