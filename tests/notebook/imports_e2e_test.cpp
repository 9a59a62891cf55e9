/*
 * Drives the notebook program through its import commands as a user would and checks the boxes,
 * the windows and the saved FIRST.NBK. Each test puts files in a sandbox, runs a script that opens
 * a dialog, types a name and presses its button, and then reads the dumps. Saved pages are read
 * back with ReadNotebookImage, which gives an independent look at what was stored, so a script
 * must contain Save before its pages can be checked there.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

using Lines = std::vector<std::string>;

// Copies character for character, without a closing zero, so escapes such as \xE9 reach the file
// as single bytes.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The saved notebook's pages as "title: text".
Lines SavedPages(const SchedulerSandbox& sandbox) {
    Lines pages;
    for (const ImagePage& page : ReadNotebookImage(sandbox.ReadFile("FIRST.NBK")))
        pages.push_back(page.title + ": " + page.text);
    return pages;
}

// Makes the script lines for one import: open the dialog, type the name, press button 1. The text
// ends with a line break, so several imports and other commands can be joined with +.
std::string Import(const std::string& command, const std::string& name) {
    return "command " + command + "\ntype " + name + "\nclick 1\n";
}

// Sixteen pixels at one bit each make two bytes a row, so two rows take the four bytes given. The
// position is not 0, so that losing it would be noticed.
const ImagePicture kPicture{
    .width = 16, .height = 2, .storedLeft = 8, .storedTop = 8, .bits = {0x0F, 0xF0, 0xAA, 0x55}};

// Each import's dialog says what it reads; Merge and Import Cardfile are one command.
TEST(NotebookImportTest, EachDialogIsCaptionedWithWhatItImports) {
    // Each dialog is dumped while it is open and then left with button 2, so nothing is imported.
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.RunNotebook(
        "command Merge\ndump\nclick 2\ncommand ImportText\ndump\nclick 2\n"
        "command ImportDatabase\ndump\nclick 2\ncommand ImportBinary\ndump\nclick 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Lines dialogs = run.LinesWith("{\"dialog\": ");
    ASSERT_EQ(dialogs.size(), 4u);
    // In the order of the commands in the script, because dialogs[i] is compared with captions[i].
    const char* captions[] = {"Merge", "Import Text File", "Import ASCII Database",
                              "Import Binary File"};
    for (std::size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_NE(dialogs[i].find("\"caption\": \"" + std::string(captions[i]) + "\""),
                  std::string::npos)
            << dialogs[i];
}

TEST(NotebookImportTest, MergeAndImportCardfileAreOneCommandAddingEveryPageInItsPlace) {
    SchedulerSandbox sandbox;
    // The serials are chosen to tell old from new: the notebook's page has 4, and the merged ones
    // bring 1 and 9, neither of which may survive.
    sandbox.WriteFile("FIRST.NBK", NotebookImage({{.title = "Bee", .serial = 4, .text = "bee"}}));
    // The merged file has the notebook's own format under another extension. Its pages are out of
    // title order, so sorting them in is tested too.
    sandbox.WriteFile(
        "cards.crd",
        NotebookImage({{.title = "Cat", .serial = 1, .text = "cat"},
                       {.title = "Ant", .serial = 9, .text = "ant", .picture = kPicture}}));
    DriverRun run = sandbox.RunNotebook(
        "dump menu\ncommand Merge\ndump\ntype cards.crd\nclick 1\ndump\n"
        "command Save\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(Has(run, "{\"popup\": \"&File\", \"command\": 107, \"text\": \"&Merge\""));
    EXPECT_TRUE(
        Has(run, "{\"popup\": \"&File\", \"command\": 107, \"text\": \"Import &Cardfile\""));
    // Taken with at, which throws if the dialog did not appear, so the search below has a line to
    // work on.
    std::string dialog = run.LinesWith("{\"dialog\": \"6\"").at(0);
    EXPECT_NE(dialog.find("{\"id\": 1, \"kind\": \"default button\", \"text\": \"&Merge\""),
              std::string::npos);
    EXPECT_EQ(Rows(LastWindow(run, "ListBox")), (Lines{"[Ant]", "Bee", "Cat"}));
    EXPECT_EQ(Rows(LastWindow(run, "Edit")), (Lines{"ant"})) << "the first page is shown";

    std::vector<ImagePage> pages = ReadNotebookImage(sandbox.ReadFile("FIRST.NBK"));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(SavedPages(sandbox), (Lines{"Ant: ant", "Bee: bee", "Cat: cat"}));
    // Asserted, since the picture is read through this pointer-like value on the next lines.
    ASSERT_TRUE(pages[0].picture) << "a merged page keeps its picture";
    EXPECT_EQ(pages[0].picture->bits, kPicture.bits);
    EXPECT_EQ(pages[0].picture->storedLeft, 8);
    // Numbering goes on from the 4 of the notebook's page in the order of the merged file: Cat
    // comes first and gets 5, Ant gets 6, although Ant stands first in the index.
    EXPECT_EQ(pages[2].serial, 5) << "new serials, after the notebook's own";
    EXPECT_EQ(pages[0].serial, 6);
}

TEST(NotebookImportTest, AFileThatIsNotWhatItClaimsLeavesTheNotebookAsItWas) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile(
        "FIRST.NBK",
        NotebookImage({{.title = "Bee", .serial = 1, .text = "bee", .picture = kPicture}}));
    sandbox.WriteFile("bad.crd", Bytes("hello"));
    // The script ends with close because that is when the program would ask about unsaved changes;
    // the question not appearing shows that the failed merge did not mark the notebook as changed.
    DriverRun run = sandbox.RunNotebook(Import("Merge", "bad.crd") + "dump\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(Has(run, "\"text\": \"Not a valid Notebook file.\""));
    EXPECT_EQ(Rows(LastWindow(run, "ListBox")), (Lines{"[Bee]"}));
    EXPECT_EQ(Rows(LastWindow(run, "Edit")), (Lines{"bee"}));
    EXPECT_FALSE(Has(run, "Save current changes")) << "nothing changed";

    // A folder and a pipe are no files to import, and nothing of a name is named as missing.
    std::filesystem::create_directory(sandbox.PathOf("sub"));
    ASSERT_EQ(mkfifo(sandbox.PathOf("pipe").c_str(), 0600), 0);
    // The trailing periods name files without an extension, and the boxes show the names in
    // capitals. All three imports run in one session, so each failure must leave the program able
    // to go on with the next.
    run = sandbox.RunNotebook(Import("ImportText", "sub.") + Import("ImportBinary", "pipe.") +
                              Import("ImportText", "gone.txt"));
    EXPECT_TRUE(Has(run, "\"text\": \"Cannot open " + sandbox.PathOf("SUB.") +
                             "\\nIt is a folder, not a file.\""));
    EXPECT_TRUE(Has(run, "\"text\": \"Cannot open " + sandbox.PathOf("PIPE.") +
                             "\\nIt is not a plain file but a pipe or a device.\""));
    EXPECT_TRUE(Has(run, "\"text\": \"Cannot find " + sandbox.PathOf("GONE.TXT") + "\""));

    // A page that was stored on the way (its picture moved) comes back whole, picture and all,
    // when nothing could be imported.
    run = sandbox.RunNotebook("command PictureMode\nkey Right\n" +
                              Import("ImportText", "missing.txt") +
                              "command TextMode\ntype more \ncommand Save\n");
    // Saved after a failed import and some typing. The typed words stand before "bee", so the
    // page's text was put back before the typing began.
    std::vector<ImagePage> pages = ReadNotebookImage(sandbox.ReadFile("FIRST.NBK"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].text, "more bee");
    ASSERT_TRUE(pages[0].picture);
    EXPECT_EQ(pages[0].picture->bits, kPicture.bits);
}

// How many pages the long file makes depends on the size of the page area, so the test asks for no
// fixed number. It checks each page's title and end, and that the pages joined give the whole
// file.
TEST(NotebookImportTest, TextFilesBecomePagesTitledWithTheirNameAndNumber) {
    SchedulerSandbox sandbox;
    std::string lines, expected;
    // Starting at 10 gives each line a two-digit number and so the same length.
    for (int i = 10; i < 50; ++i) {
        lines += "line " + std::to_string(i) + " of the file\n";
        expected += "line " + std::to_string(i) + " of the file\r\n";
    }
    sandbox.WriteFile("long.txt", Bytes(lines));
    sandbox.WriteFile("readme", Bytes("read me\n"));
    sandbox.WriteFile("empty.txt", {});
    // The save comes before the empty file is imported, so the question about changes at the end
    // can only be due to that import. The script's last line answers it.
    DriverRun run = sandbox.RunNotebook(Import("ImportText", "long.txt") +
                                        Import("ImportText", "readme.") + "command Save\n" +
                                        Import("ImportText", "empty.txt") + "dump\nanswer no\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<ImagePage> pages = ReadNotebookImage(sandbox.ReadFile("FIRST.NBK"));
    // The untitled page, at least two pages of long.txt and one of readme. With fewer, the long
    // file would not have been cut and the loop below would prove little.
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(pages[0].title, "") << "the first page, untitled";
    std::string joined;
    // The untitled page has index 0 and README. sorts last, so the pages between are those of
    // long.txt, and each index is also the page's number.
    for (std::size_t i = 1; i + 1 < pages.size(); ++i) {
        EXPECT_EQ(pages[i].title, "LONG.TXT page 00" + std::to_string(i));
        EXPECT_TRUE(pages[i].text.ends_with("of the file\r\n")) << "a page ends with its last line";
        joined += pages[i].text;
    }
    EXPECT_EQ(joined, expected) << "nothing lost, nothing twice";
    EXPECT_EQ(pages.back().title, "README. page 001") << "readme. names the file readme";
    EXPECT_EQ(pages.back().text, "read me\r\n");

    // An empty file adds nothing, but counts as imported: the notebook is changed, its first
    // page shown.
    EXPECT_TRUE(Has(run, "\"text\": \"Save current changes: FIRST.NBK\""));
    EXPECT_TRUE(Rows(LastWindow(run, "Edit")).empty());
}

TEST(NotebookImportTest, ADatabaseMakesAPageOfEachRecordUntilOneIsNotPureAscii) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("people.db",
                      Bytes("Smith\tJohn\t555-1234\n\nJones  Mary\nBad \xE9\nAfter\n"));
    sandbox.WriteFile("data.bin", Bytes("abc"));
    // The binary import follows the one that stopped at the bad record, which shows that such a
    // stop does not keep the next import from working.
    DriverRun run =
        sandbox.RunNotebook(Import("ImportDatabase", "people.db") +
                            Import("ImportBinary", "data.bin") + "dump\ncommand Save\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(Has(run,
                    "{\"box\": {\"caption\": \"Orvandel Notebook\", \"text\": \"Not a pure "
                    "ASCII file.\", \"buttons\": \"ok\", \"icon\": \"warning\""));
    std::vector<ImagePage> pages = ReadNotebookImage(sandbox.ReadFile("FIRST.NBK"));
    // The untitled page, the dump and the two records before the bad one. The empty line made no
    // page, and "After" was not reached.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[1].title, "DATA.BIN 00000 - 00003");
    // The width of the page area decides how many blanks pad the digit row, so only the beginning
    // and the end of the text are checked.
    EXPECT_TRUE(pages[1].text.starts_with("616263  ")) << pages[1].text;
    EXPECT_TRUE(pages[1].text.ends_with("\r\n a b c")) << pages[1].text;
    EXPECT_EQ(pages[2].title + ": " + pages[2].text, "Jones: Jones\r\nMary");
    EXPECT_EQ(pages[3].title + ": " + pages[3].text, "Smith: Smith\r\nJohn\r\n555-1234");
}

// An import cut short must leave the window and the current page in step. Otherwise what is typed
// next would be stored in some other page.
TEST(NotebookImportTest, AnImportThatStopsMidwayShowsAPageThatIsItself) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("FIRST.NBK", NotebookImage({{.title = "Own", .serial = 1, .text = "own"}}));
    // Four-digit numbers make the order by title the same as the order in the file. Beside "Own"
    // there is room for 1259 records, so the last to come in is p2258.
    std::string records;
    for (int i = 1000; i < 2300; ++i)
        records += "p" + std::to_string(i) + "\n";
    sandbox.WriteFile("many.db", Bytes(records));
    // Turning the page after typing makes the program store the page it leaves, which is where a
    // wrong current page would do its damage.
    DriverRun run = sandbox.RunNotebook(Import("ImportDatabase", "many.db") +
                                        "dump\ntype X\nkey PageDown\ncommand Save\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(Has(run, "\"text\": \"Not enough memory.\"")) << "the index is full";
    // The page shown is the last one that came in, and what is typed there stays there.
    std::string shown;
    for (const std::string& row : Rows(LastWindow(run, "ListBox"))) {
        // The selected row is bracketed: "[p2258]" has seven characters, and the five after the
        // first are the title.
        if (row.starts_with("[")) shown = row.substr(1, row.size() - 2);
    }
    // Each record is a single field, so the text of the page shown must be its title.
    EXPECT_EQ(Rows(LastWindow(run, "Edit")), (Lines{shown}));
    std::vector<ImagePage> pages = ReadNotebookImage(sandbox.ReadFile("FIRST.NBK"));
    ASSERT_EQ(pages.size(), 1260u);
    int typedInto = 0;
    for (const ImagePage& page : pages) {
        if (page.title == "Own") {
            // The notebook's own page is told apart by its title, as its text differs from it even
            // when nothing went wrong.
            EXPECT_EQ(page.text, "own");
        } else if (page.text == "X" + page.title) {
            // The X went in before the text, so this page reads "X" and its title. No title begins
            // with X, so no untouched page can match here.
            EXPECT_EQ(page.title, shown);
            ++typedInto;
        } else {
            ASSERT_EQ(page.text, page.title) << "every page keeps its own text";
        }
    }
    // Exactly one: 0 would mean that the typing was lost.
    EXPECT_EQ(typedInto, 1);
}

}  // namespace
}  // namespace ovnb::test
