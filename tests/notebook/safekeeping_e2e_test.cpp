// The notebook beside a second notebook on the same file, and ended by signals: no page is lost
// without a question, and changes that nobody could be asked about are kept.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"
#include "tests/support/small_filesystem.h"

namespace ovnb::test {
namespace {

using Texts = std::vector<std::string>;

const std::string kReady = "{\"timers\": ";

// The pages' texts of a notebook file, in index order; nothing for a missing file.
Texts PageTexts(const SchedulerSandbox& sandbox, const std::string& name) {
    Texts texts;
    if (!sandbox.Exists(name)) return texts;
    for (const ImagePage& page : ReadNotebookImage(sandbox.ReadFile(name)))
        texts.push_back(page.text);
    return texts;
}

// The runs of one sandbox see each other's windows.
class NotebookSafekeepingTest : public ::testing::Test {
  protected:
    // A second notebook, seen by the first, types into FIRST.NBK and saves it, then waits until
    // the test ends it.
    ov::test::StartedRun SecondNotebookSaves() const {
        ov::test::StartedRun second = sandbox.StartNotebook(
            "answer cancel\ntype theirs\ncommand Save\ndump timers\nwait 30\n");
        EXPECT_TRUE(second.WaitForOutput(kReady));
        return second;
    }

    SchedulerSandbox sandbox;
};

// The first notebook's save finds FIRST.NBK saved by the second one since it read it, and
// asks: Yes replaces it, No saves under another name, Cancel saves nothing.
TEST_F(NotebookSafekeepingTest, ASaveOverAFileAnotherNotebookSavedAsksFirst) {
    const struct {
        const char* answer;
        std::string then;
        Texts first;  // FIRST.NBK afterwards
        Texts other;  // OTHER.NBK afterwards
    } cases[] = {
        {"yes", "", {"mine"}, {}},
        {"no", "key Ctrl+A\ntype other\nclick 1\n", {"theirs"}, {"mine"}},
        {"cancel", "answer no\nclose\n", {"theirs"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::filesystem::remove(sandbox.PathOf("FIRST.NBK"));
        std::filesystem::remove(sandbox.PathOf("OTHER.NBK"));
        ASSERT_EQ(sandbox.RunNotebook("close\n").exitCode, 0);
        ov::test::StartedRun first = sandbox.StartNotebook(
            "type mine\ndump timers\nawait window Orvandel Notebook\ndump menu\n"
            "await gone Orvandel Notebook\nanswer " +
            std::string(c.answer) + "\ncommand Save\n" + c.then);
        ASSERT_TRUE(first.WaitForOutput(kReady));
        ov::test::StartedRun second = SecondNotebookSaves();
        ASSERT_TRUE(first.WaitForOutput("{\"menu\": ")) << "the first one saw the second";
        second.Signal(SIGTERM);
        EXPECT_EQ(second.Finish().exitCode, 0);
        DriverRun run = first.Finish();
        EXPECT_EQ(run.exitCode, 0) << run.errors;

        EXPECT_TRUE(Has(run,
                        "\"text\": \"FIRST.NBK has been changed by another notebook or "
                        "program since this notebook read it.  Replace it with the pages "
                        "shown here?  (No saves them under another name.)\", \"buttons\": "
                        "\"yesnocancel\""));
        EXPECT_EQ(PageTexts(sandbox, "FIRST.NBK"), c.first);
        EXPECT_EQ(PageTexts(sandbox, "OTHER.NBK"), c.other);
    }
}

// Logout, shutdown and a closed terminal end the notebook with its changes saved into its
// file, without a question, also while a dialog is open.
TEST_F(NotebookSafekeepingTest, EndSignalsSaveTheChangesIntoTheFile) {
    const struct {
        const char* name;
        int signal;
        std::string before;
    } cases[] = {
        {"terminate", SIGTERM, ""},
        {"hang up", SIGHUP, ""},
        {"interrupt", SIGINT, ""},
        {"terminate in the save dialog", SIGTERM, "command SaveAs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(sandbox.PathOf("FIRST.NBK"));
        ov::test::StartedRun run = sandbox.StartNotebook("type " + std::string(c.name) + "\n" +
                                                         c.before + "dump timers\nwait 30\n");
        ASSERT_TRUE(run.WaitForOutput(kReady));
        run.Signal(c.signal);
        DriverRun ended = run.Finish();
        EXPECT_EQ(ended.exitCode, 0) << ended.errors;
        ASSERT_FALSE(ended.lines.empty());
        EXPECT_EQ(ended.lines.back(), "{\"exit\": 0}");
        EXPECT_FALSE(Has(ended, "Save current changes"));
        EXPECT_EQ(PageTexts(sandbox, "FIRST.NBK"), Texts{c.name});
    }
}

// The current page cannot be stored (the scratch file's disk is full): the other changes, here
// its new title, are saved all the same when the session ends.
TEST_F(NotebookSafekeepingTest, ASignalSavesTheChangesBesideAPageThatCannotBeStored) {
    ov::test::SmallFileSystem small(sandbox.PathOf("small"), 0);
    if (!small.Mounted()) GTEST_SKIP() << "needs a small file system of its own (root)";
    std::filesystem::create_directory(sandbox.PathOf("small/run"));
    sandbox.WriteFile("FIRST.NBK", NotebookImage({{.title = "Ant", .text = "ants"},
                                                  {.title = "Bee", .text = "bees"}}));
    ov::test::StartedRun run = sandbox.StartNotebook(
        "command Title\nkey Ctrl+A\ntype Zebra\nclick 1\ntype red \ndump timers\nwait 30\n",
        {.environment = {{"ORVANDEL_RUNTIME_DIR", sandbox.PathOf("small/run")}}});
    ASSERT_TRUE(run.WaitForOutput(kReady));
    run.Signal(SIGTERM);
    DriverRun ended = run.Finish();
    EXPECT_EQ(ended.exitCode, 0) << ended.errors;
    EXPECT_NE(ended.errors.find("Not enough disk space to save current note."), std::string::npos);
    std::vector<ImagePage> pages = ReadNotebookImage(sandbox.ReadFile("FIRST.NBK"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].title, "Bee");
    EXPECT_EQ(pages[1].title, "Zebra");
    EXPECT_EQ(pages[1].text, "ants");
}

// An untitled notebook, or one whose file another notebook saved meanwhile, keeps its pages in
// a recovery file beside FIRST.NBK; the next start offers it.
TEST_F(NotebookSafekeepingTest, ChangesWithoutAFileOfTheirOwnAreKeptAndOfferedAtTheNextStart) {
    ov::test::StartedRun untitled =
        sandbox.StartNotebook("command New\ntype draft\ndump timers\nwait 30\n");
    ASSERT_TRUE(untitled.WaitForOutput(kReady));
    untitled.Signal(SIGTERM);
    EXPECT_EQ(untitled.Finish().exitCode, 0);
    EXPECT_EQ(PageTexts(sandbox, "UNTITLED-RECOVERED.NBK"), Texts{"draft"});

    ov::test::StartedRun first =
        sandbox.StartNotebook("answer cancel\ntype mine\ndump timers\nwait 30\n");
    ASSERT_TRUE(first.WaitForOutput(kReady));
    ov::test::StartedRun second = SecondNotebookSaves();
    second.Signal(SIGTERM);
    EXPECT_EQ(second.Finish().exitCode, 0);
    first.Signal(SIGTERM);
    DriverRun ended = first.Finish();
    EXPECT_EQ(ended.exitCode, 0) << ended.errors;
    EXPECT_TRUE(Has(ended,
                    "Changes of a notebook that were not saved when the session ended "
                    "are kept in UNTITLED-RECOVERED.NBK.  Open them now?"))
        << "offered, and kept on Cancel";
    EXPECT_EQ(PageTexts(sandbox, "FIRST.NBK"), Texts{"theirs"});
    EXPECT_EQ(PageTexts(sandbox, "FIRST-RECOVERED.NBK"), Texts{"mine"});

    // Yes shows the pages as an untitled notebook; once saved, the recovery file goes. No
    // deletes the next one.
    DriverRun recovered =
        sandbox.RunNotebook("answer yes\ndump\ncommand Save\ntype kept\nclick 1\n");
    EXPECT_TRUE(Has(recovered, "\"title\": \"Orvandel Notebook - (untitled)\""));
    EXPECT_EQ(Rows(LastWindow(recovered, "Edit")), Texts{"mine"});
    EXPECT_EQ(PageTexts(sandbox, "KEPT.NBK"), Texts{"mine"});
    EXPECT_FALSE(sandbox.Exists("FIRST-RECOVERED.NBK"));
    sandbox.RunNotebook("answer no\nclose\n");
    EXPECT_FALSE(sandbox.Exists("UNTITLED-RECOVERED.NBK"));
    EXPECT_EQ(PageTexts(sandbox, "FIRST.NBK"), Texts{"theirs"});
}

}  // namespace
}  // namespace ovnb::test
