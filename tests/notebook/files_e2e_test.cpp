/*
 * Runs the notebook program on scripts that open, save and rename notebooks, and checks its
 * dialogs, message boxes and the files left on disk. A test fills a sandbox with files, runs one
 * script, and searches the run's dump lines for text as it was written, so the order of fields in
 * a dump matters. Dialog lines are picked out in order of appearance, and an index into them
 * stands for a step in the script.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

using Lines = std::vector<std::string>;

// The dialog lines of the run, in order.
Lines DialogDumps(const DriverRun& run) {
    return run.LinesWith("{\"dialog\": ");
}

// The rest must begin with the field that follows the id in the dump. The comma after the number
// keeps id 1 from matching id 11.
bool ControlShows(const std::string& dialog, int id, const std::string& rest) {
    return dialog.find("{\"id\": " + std::to_string(id) + ", " + rest) != std::string::npos;
}

// Whether the dialog's folder label shows the folder: whole, or its end after an ellipsis
// when the folder (a scratch folder's, wherever TMPDIR is) is too long for it.
bool ShowsFolder(const std::string& dialog, const std::string& folder) {
    // Ends with the quote that opens the label's text, so the text shown runs from there to the
    // next quote.
    const std::string start = "{\"id\": 10, \"kind\": \"label\", \"text\": \"";
    const size_t at = dialog.find(start);
    if (at == std::string::npos) return false;
    const size_t begin = at + start.size();
    std::string shown = dialog.substr(begin, dialog.find('"', begin) - begin);
    const std::string ellipsis = "\u2026";
    // With the ellipsis taken off, "/long/notes" fits a folder "/tmp/x/long/notes"; a label
    // without an ellipsis must equal the whole path.
    if (shown.starts_with(ellipsis)) return folder.ends_with(shown.substr(ellipsis.size()));
    return shown == folder;
}

TEST(NotebookFilesTest, TheOpenDialogListsSpecsAndDirectoriesAndOpensByName) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("notes.nbk", NotebookImage({{.title = "Note", .text = "noted"}}));
    sandbox.WriteFile("cards.crd", NotebookImage({{.title = "Card"}}));
    // Has the right extension, so it is listed, but five plain letters are no notebook, so opening
    // it must fail.
    sandbox.WriteFile("bad.nbk", {'h', 'e', 'l', 'l', 'o'});
    std::filesystem::create_directory(sandbox.PathOf("sub"));
    sandbox.WriteFile("sub/inner.nbk", NotebookImage({{.title = "Inner"}}));
    // Six dumps are taken but only four with the dialog open: typing notes or bad and pressing OK
    // closes it. In the second list item 2 is the sub directory, after cards.crd and the parent.
    DriverRun run = sandbox.RunNotebook(
        "command Open\ndump\n"
        "type *.CRD\nclick 1\ndump\n"                     // a spec lists, the dialog stays
        "select 12 2\ndoubleclick 12 2\ndump\n"           // into a directory, keeping the spec
        "focus 11\nkey Ctrl+A\ntype ..\nclick 1\ndump\n"  // the parent, with the default spec
        "focus 11\nkey Ctrl+A\ntype notes\nclick 1\ndump\n"
        "command Open\ntype bad\nclick 1\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Lines dialogs = DialogDumps(run);
    ASSERT_EQ(dialogs.size(), 4u);
    // Resolves links in the scratch folder's path, which would otherwise make it differ from the
    // path the dialog shows.
    const std::string directory = std::filesystem::canonical(sandbox.Directory()).string();
    EXPECT_TRUE(ControlShows(dialogs[0], 11, "\"kind\": \"edit\", \"text\": \"*.NBK\""));
    EXPECT_TRUE(ShowsFolder(dialogs[0], directory)) << dialogs[0];
    // Files come first, sorted without regard to case, then the parent and the directories;
    // cards.crd does not fit the spec and is missing.
    EXPECT_NE(dialogs[0].find("\"items\": [\"bad.nbk\", \"FIRST.NBK\", \"notes.nbk\", \"[..]\", "
                              "\"[sub]\"]"),
              std::string::npos)
        << dialogs[0];
    EXPECT_NE(dialogs[1].find("\"items\": [\"cards.crd\", \"[..]\", \"[sub]\"]"),
              std::string::npos);
    EXPECT_TRUE(ControlShows(dialogs[1], 11, "\"kind\": \"edit\", \"text\": \"*.CRD\""));
    EXPECT_TRUE(ShowsFolder(dialogs[2], directory + "/sub")) << dialogs[2];
    // The typed *.CRD still holds in the sub directory, so inner.nbk is not listed there.
    EXPECT_NE(dialogs[2].find("\"items\": [\"[..]\"]"), std::string::npos);
    EXPECT_TRUE(ControlShows(dialogs[3], 11, "\"kind\": \"edit\", \"text\": \"*.NBK\""));
    EXPECT_NE(dialogs[3].find("\"notes.nbk\""), std::string::npos) << "back in the parent";

    EXPECT_TRUE(Has(run, "\"title\": \"Orvandel Notebook - notes.nbk\""))
        << "notes is NOTES.NBK, found whatever the case of its name";
    EXPECT_TRUE(Has(run,
                    "{\"box\": {\"caption\": \"Orvandel Notebook\", \"text\": \"Not a valid "
                    "Notebook file.\", \"buttons\": \"ok\", \"icon\": \"warning\""));
    std::string page = LastWindow(run, "Edit");
    EXPECT_EQ(Rows(page), (Lines{"noted"})) << "the open notebook stays, its page shown again";
    // One title comes from the dump after notes was opened, the other from the dump after bad was
    // refused: the failed open leaves the name as well as the page.
    EXPECT_EQ(run.LinesWith("\"title\": \"Orvandel Notebook - notes.nbk\"").size(), 2u);
}

// A folder too long for its label shows its end, after an ellipsis.
TEST(NotebookFilesTest, TheOpenDialogShowsTheEndOfALongFolder) {
    SchedulerSandbox sandbox;
    const std::string deep = "a folder with a long name/and another long folder name/notes";
    std::filesystem::create_directories(sandbox.PathOf(deep));
    // Typing the name of a directory and pressing OK goes into it and keeps the dialog open, so
    // the dump after it still has a dialog line.
    DriverRun run = sandbox.RunNotebook("command Open\ntype " + deep + "\nclick 1\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Lines dialogs = DialogDumps(run);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(ControlShows(dialogs[0], 10, "\"kind\": \"label\", \"text\": \"\u2026"))
        << dialogs[0];
    // The fragment runs on into the next field, which proves that the label's text ends with the
    // folder's last part.
    EXPECT_NE(dialogs[0].find("long folder name/notes\", \"checked\""), std::string::npos);
}

TEST(NotebookFilesTest, SaveAsAsksForANameAndBeforeReplacingAFile) {
    SchedulerSandbox sandbox;
    // The text is selected before the first save so that the page dumped afterwards can show
    // whether the selection survived. In the second dialog three tries follow one another: a
    // refused replacement, a directory, and a replacement that is confirmed.
    DriverRun run = sandbox.RunNotebook(
        "command New\ntype draft\nkey Shift+Home\ncommand Save\ndump\n"  // untitled: Save As
        "type notes\nclick 1\ndump\n"
        "command SaveAs\ndump\nanswer no\nclick 1\n"  // replacing: no brings the dialog back
        "key Ctrl+A\ntype sub/\nclick 1\n"            // a directory is no name
        "key Ctrl+A\ntype first\nanswer yes\nclick 1\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Lines dialogs = DialogDumps(run);
    ASSERT_GE(dialogs.size(), 2u);
    EXPECT_TRUE(ControlShows(dialogs[0], 11, "\"kind\": \"edit\", \"text\": \"\""));
    EXPECT_TRUE(ControlShows(dialogs[0], 1,
                             "\"kind\": \"default button\", \"text\": \"OK\", "
                             "\"checked\": 0, \"enabled\": false"))
        << "an untitled notebook has no name to save under yet";
    EXPECT_TRUE(ControlShows(dialogs[1], 11, "\"kind\": \"edit\", \"text\": \"NOTES.NBK\""))
        << "in the current directory: the name alone";
    EXPECT_TRUE(Has(run, "\"title\": \"Orvandel Notebook - NOTES.NBK\""));
    // The question names the file already open: Save As asks even when the chosen name is the
    // notebook's own.
    EXPECT_TRUE(Has(run,
                    "\"text\": \"Replace existing NOTES.NBK\", \"buttons\": \"yesno\", "
                    "\"icon\": \"question\", \"systemModal\": false, \"answer\": \"no\""));
    EXPECT_TRUE(Has(run, "\"text\": \"Not a valid filename.\""));
    EXPECT_TRUE(Has(run, "\"text\": \"Replace existing FIRST.NBK\""));
    EXPECT_TRUE(Has(run, "\"title\": \"Orvandel Notebook - FIRST.NBK\""));
    // The second page line is from the dump after the first save; the brackets mark the selected
    // text.
    EXPECT_EQ(Rows(run.LinesWith("\"class\": \"Edit\"").at(1)), (Lines{"[draft]"}))
        << "after a save the selection is where it was";

    // Both names must hold the same bytes, as nothing was typed between the two saves.
    std::vector<std::uint8_t> saved = NotebookImage({{.text = "draft"}});
    EXPECT_EQ(sandbox.ReadFile("NOTES.NBK"), saved);
    EXPECT_EQ(sandbox.ReadFile("FIRST.NBK"), saved);
}

// Names are upper-cased as typed or chosen; a file whose name has accented letters in another
// case is still the one they name.
TEST(NotebookFilesTest, AnAccentedNameListedOpensAndSavesIntoItsFile) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("Caf\u00e9.nbk", NotebookImage({{.title = "Menu", .text = "tea"}}));
    // Saves twice into the same file: first with Save after choosing it from the list, then with
    // Save As after typing its name in small letters and without the extension.
    DriverRun run = sandbox.RunNotebook(
        "command Open\ndump\ndoubleclick 12 0\nkey End\ntype s\ncommand Save\ndump\n"
        "type \u00e9\ncommand SaveAs\nkey Ctrl+A\ntype caf\u00e9\nanswer yes\nclick 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(DialogDumps(run).at(0).find("\"items\": [\"Caf\u00e9.nbk\", \"FIRST.NBK\""),
              std::string::npos);
    EXPECT_FALSE(Has(run, "Cannot find"));
    // The title keeps the name as the file has it, while the question below shows the typed name
    // in capitals.
    EXPECT_TRUE(Has(run, "\"title\": \"Orvandel Notebook - Caf\u00e9.nbk\""));
    // The accented letter is stored as the single byte E9, not as the two bytes it has in UTF-8.
    EXPECT_EQ(sandbox.ReadFile("Caf\u00e9.nbk"),
              NotebookImage({{.title = "Menu", .text = "teas\xe9"}}));
    EXPECT_TRUE(Has(run, "\"text\": \"Replace existing CAF\u00c9.NBK\""));
    // Where the file system tells case apart, saving under the capital name would have made a
    // second file beside the first.
    EXPECT_FALSE(sandbox.Exists("CAF\u00c9.NBK"));
}

TEST(NotebookFilesTest, TheSaveQuestionGuardsEveryWayOfDroppingChanges) {
    SchedulerSandbox sandbox;
    // Each answer comes before the command that raises its question: New, Open and the first
    // endsession are cancelled, the second endsession is told no, and close is told yes, which
    // makes the five questions counted below.
    DriverRun run = sandbox.RunNotebook(
        "type changed\nanswer cancel\ncommand New\nanswer cancel\ncommand Open\ndump\n"
        "answer cancel\nendsession\nanswer no\nendsession\ndump\n"
        "type again\nanswer yes\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Lines questions = run.LinesWith("\"text\": \"Save current changes: FIRST.NBK\"");
    ASSERT_EQ(questions.size(), 5u);
    EXPECT_NE(questions[0].find("\"caption\": \"Orvandel Notebook\""), std::string::npos);
    EXPECT_NE(questions[0].find("\"buttons\": \"yesnocancel\", \"icon\": \"question\""),
              std::string::npos);
    EXPECT_TRUE(DialogDumps(run).empty()) << "Open cancelled at its question";
    Lines pages = run.LinesWith("\"class\": \"Edit\"");
    EXPECT_EQ(Rows(pages.at(0)), (Lines{"changed"})) << "New and Open cancelled: all is there";
    EXPECT_TRUE(Has(run, "{\"endsession\": false}"));
    EXPECT_TRUE(Has(run, "{\"endsession\": true}"));
    // After the second endsession the program still runs, and its page is back to the empty text
    // on disk, so the typing that follows starts afresh.
    EXPECT_TRUE(Rows(pages.at(1)).empty()) << "the changes dropped: the page as it was stored";
    // The file holds only "again": had the dropped text come back, "changed" would be in it too.
    EXPECT_EQ(sandbox.ReadFile("FIRST.NBK"), NotebookImage({{.text = "again"}}))
        << "closing saved on Yes";
}

}  // namespace
}  // namespace ovnb::test
