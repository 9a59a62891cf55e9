/*
 * Drives the notebook with scripted keys, clicks and commands and checks where its two searches
 * land, one through the page titles and one through the notes. Each test writes the same three
 * pages into a sandbox, runs one script and reads the outcome from the lines the driver printed.
 * Dumps turns those lines into one record per dump, in script order, so the dumps have to be
 * counted in the script to know which index belongs to which search.
 */
#include <gtest/gtest.h>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

using Lines = std::vector<std::string>;

// The selected title and the page's rows (the selection in brackets) of each dump.
struct Shown {
    std::string title;
    Lines page;
};

// A list box line opens a new record and an edit line fills the page of the newest one, so within
// a dump the list box must come before the edit. An edit line ahead of the first list box is
// dropped.
std::vector<Shown> Dumps(const DriverRun& run) {
    std::vector<Shown> dumps;
    for (const std::string& line : run.lines) {
        if (line.find("\"class\": \"ListBox\"") != std::string::npos) {
            Shown shown;
            for (const std::string& row : Rows(line)) {
                // Strips the brackets: "[Notebook]" has 10 characters, so 8 are kept from position
                // 1.
                if (row.starts_with("[")) shown.title = row.substr(1, row.size() - 2);
            }
            dumps.push_back(shown);
        }
        if (line.find("\"class\": \"Edit\"") != std::string::npos && !dumps.empty())
            dumps.back().page = Rows(line);
    }
    return dumps;
}

// The two searches have different hits here: "ook" is in the title of the second page but not in
// its text, while the first and third pages hold it twice each in the text and not in the title.
std::vector<std::uint8_t> ThreePages() {
    return NotebookImage({{.title = "Apple", .serial = 1, .text = "one ook two OOK"},
                          {.title = "Notebook", .serial = 2, .text = "nothing"},
                          {.title = "Pear", .serial = 3, .text = "ook and the end ook"}});
}

TEST(NotebookSearchTest, TitlesAreSearchedFromTheNextPageIgnoringCase) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("FIRST.NBK", ThreePages());
    // The second search goes on from Notebook past Pear and Apple and comes round to Notebook
    // again, the one title that matches.
    DriverRun run = sandbox.RunNotebook(
        "key F4\ntype ook\nclick 1\ndump\n"    // in the middle of a title
        "key F4\ntype OOK\nclick 1\ndump\n"    // only the current page: it stays
        "key F4\ntype zzz\nclick 1\ndump\n");  // nowhere
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<Shown> dumps = Dumps(run);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].title, "Notebook");
    EXPECT_EQ(dumps[0].page, (Lines{"nothing"}));
    EXPECT_EQ(dumps[1].title, "Notebook");
    EXPECT_EQ(dumps[2].title, "Notebook");
    EXPECT_TRUE(Has(run,
                    "{\"box\": {\"caption\": \"Orvandel Notebook\", \"text\": \"Cannot find "
                    "\\\"zzz\\\"\", \"buttons\": \"ok\", \"icon\": \"warning\""));
    EXPECT_FALSE(Has(run, "Save current changes")) << "searching changes nothing";
}

TEST(NotebookSearchTest, NotesAreSearchedOnFromTheSelectionThroughEveryPage) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("FIRST.NBK", ThreePages());
    DriverRun run = sandbox.RunNotebook(
        "command SearchNotes\ntype ook\nclick 1\ndump\n"  // from the caret on the first page
        "key F3\ndump\n"                                  // the next hit on the same page
        "key F3\ndump\nkey F3\ndump\n"                    // on through the next page
        "key F3\ndump\n"                                  // wrapping round to the first page
        "key Ctrl+End\ncommand SearchNotes\nkey Ctrl+A\ntype two\nclick 1\ndump\n"  // only before
                                                                                    // the caret
        "command SearchNotes\nkey Ctrl+A\ntype ook two OOK and more\nclick 1\n");   // longer than
                                                                                    // any text
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<Shown> dumps = Dumps(run);
    ASSERT_EQ(dumps.size(), 6u);
    EXPECT_EQ(dumps[0].page, (Lines{"one [ook] two OOK"}));
    EXPECT_EQ(dumps[1].page, (Lines{"one ook two [OOK]"}));
    // Notebook is passed over, since its text has no hit.
    EXPECT_EQ(dumps[2].title, "Pear");
    EXPECT_EQ(dumps[2].page, (Lines{"[ook] and the end ook"}));
    EXPECT_EQ(dumps[3].page, (Lines{"ook and the end [ook]"}));
    EXPECT_EQ(dumps[4].title, "Apple");
    EXPECT_EQ(dumps[4].page, (Lines{"one [ook] two OOK"}));
    EXPECT_EQ(dumps[5].title, "Apple");
    EXPECT_EQ(dumps[5].page, (Lines{"one ook [two] OOK"}));
    // The search text has 20 characters and the longest page text 19, so no page can hold it.
    EXPECT_TRUE(Has(run, "\"text\": \"Cannot find \\\"ook two OOK and more\\\"\""));
}

TEST(NotebookSearchTest, ReSearchWithoutASearchAsksAndNewForgetsTheLastOne) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("FIRST.NBK", ThreePages());
    DriverRun run = sandbox.RunNotebook(
        "key F3\ndump\ntype 0123456789012345678901234567890123456789abc\ndump\nclick 2\n"
        "command SearchNotes\ntype end\nclick 1\ncommand SearchNotes\ndump\nclick 2\n"
        "command New\ncommand SearchNotes\ndump\nclick 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Each of the four dumps must find the dialog open. The 43 characters typed before the second
    // one are cut to 39, which drops the last "9" and "abc".
    std::vector<std::string> dialogs = run.LinesWith("{\"dialog\": \"8\"");
    ASSERT_EQ(dialogs.size(), 4u) << "F3 with no search before asks for the text";
    EXPECT_NE(dialogs[1].find("\"text\": \"012345678901234567890123456789012345678\""),
              std::string::npos)
        << "the search text holds 39 characters";
    EXPECT_NE(dialogs[2].find("{\"id\": 4, \"kind\": \"edit\", \"text\": \"end\""),
              std::string::npos)
        << "the dialog holds the last search";
    EXPECT_NE(dialogs[3].find("{\"id\": 4, \"kind\": \"edit\", \"text\": \"\""), std::string::npos)
        << "New forgets it";
}

}  // namespace
}  // namespace ovnb::test
