/*
 * Drives the whole notebook program with scripts of keys, clicks and commands, and judges it by
 * the windows it dumps and the file it leaves. A test runs its script in a sandbox, Dumps cuts the
 * output into one record per dump command, and the checks go through these records by index. A
 * dump added to or removed from a script therefore shifts the records after it. In the expected
 * title lists, square brackets mark the current page.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"
#include "tests/support/small_filesystem.h"

namespace ovnb::test {
namespace {

using Lines = std::vector<std::string>;

// The title list and the page of each dump, in order.
struct Shown {
    Lines titles;
    Lines page;
    // Counts from 0 in title order: with Bee current as the second of three titles it is 1.
    int position = -1;  // of the main window's scroll bar
};

// A line of the main window opens a new record, and the ListBox and Edit lines after it fill that
// record, so the result relies on the main window coming first in a dump. If several Edit lines
// follow one main window, the last one wins.
std::vector<Shown> Dumps(const DriverRun& run) {
    std::vector<Shown> dumps;
    for (const std::string& line : run.lines) {
        if (line.find("\"class\": \"Orvandel Notebook 2.0\"") != std::string::npos)
            dumps.push_back(Shown{{}, {}, NumberAfter(line, "pos")});
        // Without a main window so far there is no record to fill, and back() on an empty vector
        // is undefined.
        if (dumps.empty()) continue;
        if (line.find("\"class\": \"ListBox\"") != std::string::npos)
            dumps.back().titles = Rows(line);
        if (line.find("\"class\": \"Edit\"") != std::string::npos) dumps.back().page = Rows(line);
    }
    return dumps;
}

TEST(NotebookPagesTest, AddTitleMoveJumpDeleteAndSave) {
    SchedulerSandbox sandbox;
    // "select 300 0" takes the first row of the title list, whatever stands there by then: Ant the
    // first time, Bee the second, because Ant has meanwhile become Zebra and moved to the end. An
    // answer is given ahead of the command whose box it is for.
    DriverRun run = sandbox.RunNotebook(
        // Add on the untitled first page asks for its title first.
        "key F7\ntype Ant\nclick 1\ntype Cat\nclick 1\ntype cat text\n"
        "key F7\ntype Bee\nclick 1\ntype bee text\ndump\n"
        "key PageUp\nkey PageUp\ndump\n"                    // to Ant, then nothing before the first
        "key PageDown\nkey PageDown\nkey PageDown\ndump\n"  // to Cat, nothing after the last
        "select 300 0\ncommand Title\ntype Zebra\nclick 1\ndump\n"  // Ant retitled moves
        "select 300 0\ndump\n"
        "key Ctrl+C\ndump\nkey Ctrl+X\ndump\n"  // a jump, and a letter no title begins with
        "hscroll drag 0\ndump\n"
        "key Ctrl+Z\nanswer ok\ncommand DeletePage\ndump\n"  // deleting the last page
        "command Save\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<Shown> dumps = Dumps(run);
    // The records are indexed from here on, so a missing dump has to stop the test.
    ASSERT_EQ(dumps.size(), 9u);
    EXPECT_EQ(dumps[0].titles, (Lines{"Ant", "[Bee]", "Cat"}));
    EXPECT_EQ(dumps[0].page, (Lines{"bee text"}));
    EXPECT_EQ(dumps[0].position, 1);
    EXPECT_EQ(dumps[1].titles, (Lines{"[Ant]", "Bee", "Cat"}));
    EXPECT_TRUE(dumps[1].page.empty());
    EXPECT_EQ(dumps[2].titles, (Lines{"Ant", "Bee", "[Cat]"}));
    EXPECT_EQ(dumps[2].page, (Lines{"cat text"}));
    EXPECT_EQ(dumps[3].titles, (Lines{"Bee", "Cat", "[Zebra]"}));
    EXPECT_EQ(dumps[3].position, 2);
    EXPECT_EQ(dumps[4].titles, (Lines{"[Bee]", "Cat", "Zebra"}));
    EXPECT_EQ(dumps[4].page, (Lines{"bee text"}));
    EXPECT_EQ(dumps[5].titles, (Lines{"Bee", "[Cat]", "Zebra"}));
    EXPECT_EQ(dumps[6].page, (Lines{"cat text"})) << "no page begins with X; nothing typed";
    EXPECT_EQ(dumps[7].titles, (Lines{"[Bee]", "Cat", "Zebra"}));
    EXPECT_EQ(dumps[7].position, 0);
    EXPECT_TRUE(Has(run,
                    "\"text\": \"Delete \\\"Zebra\\\"?\", \"buttons\": \"okcancel\", "
                    "\"icon\": \"question\", \"systemModal\": false, \"answer\": \"ok\""));
    EXPECT_EQ(dumps[8].titles, (Lines{"[Bee]", "Cat"})) << "after the last page: the first";
    EXPECT_EQ(dumps[8].page, (Lines{"bee text"}));

    // Saved byte for byte: the first page's serial went to Ant, then Cat and Bee.
    std::vector<std::uint8_t> expected =
        NotebookImage({{.title = "Bee", .serial = 3, .text = "bee text"},
                       {.title = "Cat", .serial = 2, .text = "cat text"}});
    // The pages lie in title order, but the serials keep the order of creation: Bee was added
    // third and stands first with 3. Serial 1 went away with the deleted page, and the others are
    // not renumbered.
    EXPECT_EQ(sandbox.ReadFile("FIRST.NBK"), expected);

    // The next start shows them again.
    run = sandbox.RunNotebook("dump\nkey PageDown\ndump\n");
    dumps = Dumps(run);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].titles, (Lines{"[Bee]", "Cat"}));
    EXPECT_EQ(dumps[1].page, (Lines{"cat text"}));
    // Showing the pages and turning them leaves the file as it was.
    EXPECT_EQ(sandbox.ReadFile("FIRST.NBK"), expected);
}

TEST(NotebookPagesTest, TheOnlyPageAndTitlesThatCompareEqual) {
    SchedulerSandbox sandbox;
    // The titles come in as bee, Bee, BEE, and the list ends up in the reverse order. The three
    // deletions take one ok apiece; the final no is for the save question when the program ends.
    DriverRun run = sandbox.RunNotebook(
        "key F7\nclick 2\ndump\n"  // cancelling the first title cancels the Add
        "key F7\ntype bee\nclick 1\ntype Bee\nclick 1\nkey F7\ntype BEE\nclick 1\ndump\n"
        "answer ok\ncommand DeletePage\nanswer ok\ncommand DeletePage\nanswer ok\ncommand "
        "DeletePage\ndump\n"
        "answer no\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<Shown> dumps = Dumps(run);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_TRUE(dumps[0].titles.empty());
    EXPECT_FALSE(Has(run, "{\"dialog\": \"5\"")) << "no new title was asked for";
    EXPECT_EQ(dumps[1].titles, (Lines{"[BEE]", "Bee", "bee"}))
        << "an equal title ignoring case goes in front";
    EXPECT_TRUE(dumps[2].titles.empty()) << "the only page left is deleted: none";
    EXPECT_TRUE(dumps[2].page.empty());
    EXPECT_TRUE(Has(run, "\"text\": \"Save current changes: FIRST.NBK\""))
        << "deleting changed the notebook";
}

// A page whose changes cannot be stored (the scratch file's disk is full) stays current
// whichever way another page is chosen, its changes still there to save elsewhere.
TEST(NotebookPagesTest, APageThatCannotBeStoredIsNotLeft) {
    SchedulerSandbox sandbox;
    ov::test::SmallFileSystem small(sandbox.PathOf("small"), 0);
    if (!small.Mounted()) GTEST_SKIP() << "needs a small file system of its own (root)";
    // Only the scratch directory is put on the full disk. FIRST.NBK stays outside it, so the
    // notebook loads normally and storing a page is what fails.
    std::filesystem::create_directory(sandbox.PathOf("small/run"));
    sandbox.WriteFile("FIRST.NBK", NotebookImage({{.title = "Ant", .text = "ants"},
                                                  {.title = "Bee", .text = "bees"}}));
    // Every row tries to go from Ant to Bee, by a different route.
    const struct {
        const char* way;
        const char* keys;
    } cases[] = {
        {"the title list", "select 300 1\n"},
        {"a control letter", "key Ctrl+B\n"},
        {"the scroll bar", "key PageDown\n"},
        {"a search of the titles", "command SearchTitles\ntype Bee\nclick 1\n"},
        {"a search of the notes", "command SearchNotes\ntype bees\nclick 1\n"},
    };
    // No run saves, since "answer no" declines the question at closing. FIRST.NBK can thus be
    // written once, before the loop, and each run starts again with the text "ants".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        DriverRun run =
            sandbox
                .StartNotebook(
                    "type red \n" + std::string(c.keys) + "dump\nanswer no\nclose\n",
                    {.environment = {{"ORVANDEL_RUNTIME_DIR", sandbox.PathOf("small/run")}}})
                .Finish();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.LinesWith("{\"box\": ").size(), 2u) << "the reason, then the save question";
        EXPECT_TRUE(Has(run, "\"text\": \"Not enough disk space to save current note.\""));
        std::vector<Shown> dumps = Dumps(run);
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(dumps[0].titles, (Lines{"[Ant]", "Bee"}));
        // The typing went in front of "ants". Seeing both words shows that the edit is still in
        // the window and was not replaced by the stored text.
        EXPECT_EQ(dumps[0].page, (Lines{"red ants"}));
    }
}

}  // namespace
}  // namespace ovnb::test
