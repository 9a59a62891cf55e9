/*
 * Runs the notebook program in a sandbox directory and checks its start, window layout, menus,
 * help and About box. A test builds a SchedulerSandbox, puts in it the files the program should
 * find, and passes RunNotebook a script of commands, one to a line. The DriverRun that comes back
 * holds the exit code and the lines written for each dump, box, dialog and opened address, which
 * the tests search as text. Files stay in a sandbox from one run to the next, so a second run
 * finds the FIRST.NBK that the first one made.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

// Serves as the window class by which the main window is found in a dump. It is not the window's
// title, which begins "Orvandel Notebook - ".
const char* kMain = "Orvandel Notebook 2.0";

// A refused start also exits with 0, so only the box, the missing window and the missing file tell
// it from an accepted one.
TEST(NotebookFrameTest, OnlyTheStartTokenStartsTheNotebook) {
    const std::string token = SchedulerSandbox::StartToken();
    std::string swapped = token;
    // Digits pass through toupper unchanged, so only the letters of the token differ from the
    // original.
    for (char& c : swapped)
        c = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    std::string changed = token;
    // The character put in always differs from the one there: a '7' becomes '8', anything else
    // '7'. As a digit has no case, ignoring case cannot make this token match again.
    changed[2] = changed[2] == '7' ? '8' : '7';
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool starts;
    } cases[] = {
        {"the token and more", {token, "TODO.NBK"}, true},
        {"its letters in the other case", {swapped}, true},
        {"one character other", {changed}, false},
        {"too short", {token.substr(0, 5)}, false},
    };
    // Each case has a sandbox of its own, since the FIRST.NBK made by an accepted start would
    // otherwise still be there when a refused one is checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulerSandbox sandbox;
        DriverRun run = sandbox.RunNotebook("dump\n", c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // Comparing with c.starts checks both directions: an accepted start must show the window
        // and no box, a refused one the box and no window.
        EXPECT_EQ(Has(run, "\"title\": \"Orvandel Notebook - (untitled)\""), c.starts);
        EXPECT_EQ(Has(run,
                      "{\"box\": {\"caption\": \"Orvandel Notebook 2.0\", \"text\": "
                      "\"Start Notebook while running Orvandel 2.0\", \"buttons\": \"ok\", "
                      "\"icon\": \"stop\", \"systemModal\": false"),
                  !c.starts);
        // The notebook opened is FIRST.NBK whatever follows the token; started without one
        // there, it makes it as a notebook of one empty page.
        EXPECT_EQ(sandbox.Exists("FIRST.NBK"), c.starts);
        if (c.starts) {
            EXPECT_EQ(sandbox.ReadFile("FIRST.NBK"), NotebookImage({{}}));
        }
        // The first case passes this name after the token, and even there no such file may be
        // made.
        EXPECT_FALSE(sandbox.Exists("TODO.NBK"));
    }
}

TEST(NotebookFrameTest, StartsWithFirstNbkShowingItsTitlesAndFirstPage) {
    SchedulerSandbox sandbox;
    // The name is in small letters on purpose: the program must find it as FIRST.NBK, and the
    // title below shows it as it is spelled on disk.
    sandbox.WriteFile("first.nbk", NotebookImage({{.title = "Ant", .text = "ants\r\nmarch"},
                                                  {.title = "Bee", .text = "bees"},
                                                  {.title = "Cat", .text = "cats"}}));
    DriverRun run = sandbox.RunNotebook("dump\n");
    std::string main = LastWindow(run, kMain);
    EXPECT_TRUE(Has(run, "\"title\": \"Orvandel Notebook - first.nbk\"")) << main;
    // The scroll range counts pages from 0, so three pages give a maximum of 2.
    EXPECT_NE(main.find("\"scroll\": {\"min\": 0, \"max\": 2, \"pos\": 0}"), std::string::npos);
    // Brackets mark the selected row, here the title of the page shown.
    EXPECT_EQ(Rows(LastWindow(run, "ListBox")), (std::vector<std::string>{"[Ant]", "Bee", "Cat"}));
    EXPECT_NE(LastWindow(run, "ListBox").find("\"title\": \"Notebook Page Titles\""),
              std::string::npos);
    std::string page = LastWindow(run, "Edit");
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"ants", "march"}));
    EXPECT_NE(page.find("\"focus\": true"), std::string::npos) << "the page has the focus";
    // The whole file is compared byte for byte, so even rewriting the same pages in another layout
    // would fail.
    EXPECT_EQ(sandbox.ReadFile("first.nbk"),
              NotebookImage({{.title = "Ant", .text = "ants\r\nmarch"},
                             {.title = "Bee", .text = "bees"},
                             {.title = "Cat", .text = "cats"}}))
        << "nothing changed: nothing written";
}

// The three dumps show the window at its starting size, at 100 pixels and at 600 pixels wide.
// LinesWith keeps their order, so index 0, 1 and 2 of each vector below stand for these sizes.
TEST(NotebookFrameTest, TheTitleListTakesItsWidthFromTheWindowWithinTwentyAndThirtyCharacters) {
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.RunNotebook("dump\nresize 100 300\ndump\nresize 600 300\ndump\n");
    std::vector<std::string> mains = run.LinesWith("\"class\": \"" + std::string(kMain) + "\"");
    std::vector<std::string> lists = run.LinesWith("\"class\": \"ListBox\"");
    std::vector<std::string> pages = run.LinesWith("\"class\": \"Edit\"");
    ASSERT_EQ(lists.size(), 3u);
    const int bar = 16;
    // RectOf gives left, top, right and bottom, so the width is element 2 less element 0.
    auto width = [](const std::string& line) { return RectOf(line)[2] - RectOf(line)[0]; };
    // The character width is not known beforehand and is worked out from the narrow list, which
    // must be twenty characters plus bar + 2 pixels. A list 178 pixels wide gives (178 - 18) / 20
    // = 8.
    const int charWidth = (width(lists[1]) - bar - 2) / 20;
    // This is no tautology, because the division above drops a remainder: a width of 180 would
    // also give 8, but 20 * 8 + 18 is 178 and the check fails.
    EXPECT_EQ(width(lists[1]), 20 * charWidth + bar + 2) << "narrow: twenty characters";
    // The window starts 28 characters and 3 pixels wide, or as wide as its menu bar needs.
    EXPECT_GE(RectOf(mains[0])[2], 28 * charWidth + 3);
    // With characters 8 pixels wide, a client of 28 * 8 + 3 = 227 leaves 211 for the list, less
    // than the upper bound of 30 * 8 + 18 = 258. If the menu bar makes the window wider, the upper
    // bound may apply instead, hence the min.
    EXPECT_EQ(width(lists[0]), std::min(30 * charWidth + bar + 2, RectOf(mains[0])[2] - 16))
        << "between the bounds: the client less 16";
    EXPECT_EQ(width(lists[2]), 30 * charWidth + bar + 2) << "wide: thirty characters";
    EXPECT_EQ(RectOf(lists[2])[0], 8);
    // The 16 pixels are a margin of 8 on either side: the page runs from 8 to 592.
    EXPECT_EQ(width(pages[2]), 600 - 16);
    EXPECT_EQ(RectOf(pages[2])[0], 8);
    EXPECT_LT(RectOf(lists[2])[3], RectOf(pages[2])[1]) << "the page below the list";
}

// The first run checks the wording and order of the whole menu, the second which items are enabled
// once there is a printer, a selection and something to undo.
TEST(NotebookFrameTest, TheMenuAndItsKeys) {
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.RunNotebook("dump menu\n");
    // Each entry is the beginning of a menu item as dumped, from the popup it belongs to onwards.
    // Popups themselves have command -1, separators command 0 and no text. An entry that goes on
    // to "checked" and "grey" pins the item's state too.
    const char* expected[] = {
        "\"\", \"command\": -1, \"text\": \"&File\"",
        "\"&File\", \"command\": 101, \"text\": \"&New\"",
        "\"&File\", \"command\": 102, \"text\": \"&Open...\"",
        "\"&File\", \"command\": 103, \"text\": \"&Save\"",
        "\"&File\", \"command\": 104, \"text\": \"Save &As...\"",
        "\"&File\", \"command\": 105, \"text\": \"&Print One\", \"checked\": false, \"grey\": true",
        "\"&File\", \"command\": 106, \"text\": \"Print A&ll \", \"checked\": false, \"grey\": "
        "true",
        "\"&File\", \"command\": 107, \"text\": \"&Merge\"",
        "\"&File\", \"command\": 107, \"text\": \"Import &Cardfile\"",
        "\"&File\", \"command\": 110, \"text\": \"Import ASCII &Database\"",
        "\"&File\", \"command\": 109, \"text\": \"Import &Text File\"",
        "\"&File\", \"command\": 99, \"text\": \"Import Binar&y File\"",
        "\"&File\", \"command\": 0, \"text\": \"\"",
        "\"&File\", \"command\": 108, \"text\": \"E&xit\"",
        "\"&File\", \"command\": 100, \"text\": \"A&bout Notebook...\"",
        "\"\", \"command\": -1, \"text\": \"&Edit\"",
        "\"&Edit\", \"command\": 111, \"text\": \"&Title...\\tF6\"",
        "\"&Edit\", \"command\": 134, \"text\": \"&Prior Page\\tPgUp\"",
        "\"&Edit\", \"command\": 135, \"text\": \"&Next Page\\tPgDn\"",
        "\"&Edit\", \"command\": 122, \"text\": \"&Delete Page\"",
        "\"&Edit\", \"command\": 0, \"text\": \"\"",
        "\"&Edit\", \"command\": 113, \"text\": \"Cut\\tShift+Del\", \"checked\": false, \"grey\": "
        "true",
        "\"&Edit\", \"command\": 114, \"text\": \"&Copy\\tCtrl+Ins\", \"checked\": false, "
        "\"grey\": true",
        "\"&Edit\", \"command\": 115, \"text\": \"&Paste\\tShift+Ins\"",
        "\"&Edit\", \"command\": 118, \"text\": \"&Undo\\tAlt+BkSp\", \"checked\": false, "
        "\"grey\": true",
        "\"&Edit\", \"command\": 0, \"text\": \"\"",
        "\"&Edit\", \"command\": 116, \"text\": \"Te&xt\", \"checked\": true",
        "\"&Edit\", \"command\": 117, \"text\": \"Pictur&e\", \"checked\": false",
        "\"\", \"command\": 121, \"text\": \"&Add\"",
        "\"\", \"command\": -1, \"text\": \"&Search\"",
        "\"&Search\", \"command\": 131, \"text\": \"Search &Titles...\\tF4\"",
        "\"&Search\", \"command\": 132, \"text\": \"Search &Notes...\"",
        "\"&Search\", \"command\": 133, \"text\": \"&Re-Search Notes\\tF3\"",
        "\"\", \"command\": 124, \"text\": \"Auto&Dial\"",
        "\"\", \"command\": -1, \"text\": \"&Help\"",
        "\"&Help\", \"command\": 140, \"text\": \"&Contents\\tF1\"",
        "\"&Help\", \"command\": 141, \"text\": \"&Keys\"",
        "\"&Help\", \"command\": 0, \"text\": \"\"",
        "\"&Help\", \"command\": 100, \"text\": \"&About Notebook...\"",
        "\"System\"",
    };
    std::string menu = run.LinesWith("\"menu\"").at(0);
    std::size_t at = 0;
    for (const char* item : expected) {
        // Searching from the last match checks the order as well as the presence. Items not listed
        // here may stand between two that are.
        std::size_t found = menu.find("{\"popup\": " + std::string(item), at);
        ASSERT_NE(found, std::string::npos) << item << " after position " << at;
        // Moving one past the match keeps an item from being found twice. The two separators of
        // the Edit menu are spelled alike, and without this step one would satisfy both entries.
        at = found + 1;
    }

    // With a printer named in the profile the printing commands are there; typing in the page
    // offers Undo, and Alt+Backspace undoes.
    std::ofstream(sandbox.PathOf(".win.ini")) << "[windows]\ndevice=PDF,pdf,FILE:\n";
    // Shift+Left selects the "c" just typed, which is what enables Copy in the dumped menu. The
    // menu is dumped before Alt+Backspace, while there is still typing to undo.
    run = sandbox.RunNotebook(
        "type abc\nkey Shift+Left\ndump menu\nkey Alt+Backspace\ndump\n"
        "key F6\ndump\nclick 2\nanswer no\n");
    menu = run.LinesWith("\"menu\"").at(0);
    EXPECT_NE(menu.find("\"&Print One\", \"checked\": false, \"grey\": false"), std::string::npos);
    EXPECT_NE(menu.find("\"Print A&ll \", \"checked\": false, \"grey\": false"), std::string::npos);
    EXPECT_NE(menu.find("\"&Undo\\tAlt+BkSp\", \"checked\": false, \"grey\": false"),
              std::string::npos);
    EXPECT_NE(menu.find("\"&Copy\\tCtrl+Ins\", \"checked\": false, \"grey\": false"),
              std::string::npos)
        << "a selection can be copied";
    EXPECT_TRUE(Rows(LastWindow(run, "Edit")).empty()) << "the typing undone";
    EXPECT_TRUE(Has(run, "{\"dialog\": \"3\"")) << "F6: the title";
}

// F1 and Help's Contents open the notebook's page of the user's manual, Keys the page that leads
// to its keys; without the manual a box names the page.
TEST(NotebookFrameTest, HelpOpensTheManualOrNamesThePageMissing) {
    SchedulerSandbox sandbox;
    sandbox.ProvideManual();
    DriverRun run = sandbox.RunNotebook("key F1\ncommand HelpKeys\n");
    const std::string manual = sandbox.PathOf(".share/manual/");
    EXPECT_EQ(run.LinesWith("{\"url\": "),
              (std::vector<std::string>{"{\"url\": \"file://" + manual + "ovnb.html\"}",
                                        "{\"url\": \"file://" + manual + "ovnb-keys.html\"}"}));

    // A second sandbox is needed, because the manual provided to the first would still be found
    // there.
    SchedulerSandbox bare;
    run = bare.RunNotebook("key F1\n");
    EXPECT_TRUE(run.LinesWith("{\"url\": ").empty());
    EXPECT_TRUE(
        Has(run, "\"text\": \"Cannot find " + bare.PathOf(".share/manual/ovnb.html") + "\""));

    // Left to find its own, the notebook the build makes finds the manual the build makes.
    run = bare.StartNotebook("key F1\n", {.environment = {{"ORVANDEL_DATA_DIR", ""}}}).Finish();
    const std::vector<std::string> opened = run.LinesWith("{\"url\": \"file://");
    // An assertion rather than an expectation, since opened[0] is read next.
    ASSERT_EQ(opened.size(), 1u) << run.LinesWith("\"box\"").size() << " boxes";
    const std::string path = opened[0].substr(16, opened[0].size() - 18);
    EXPECT_TRUE(path.ends_with("/manual/ovnb.html")) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

TEST(NotebookFrameTest, AnIndexTooLargeForMemoryIsReportedAndTheFileKept) {
    SchedulerSandbox sandbox;
    // An index holds 1260 pages, as the import tests also show, so 1261 is the smallest number
    // that does not fit.
    std::vector<std::uint8_t> huge =
        NotebookImage(std::vector<ImagePage>(1261, ImagePage{.title = "P"}));
    sandbox.WriteFile("FIRST.NBK", huge);
    DriverRun run = sandbox.RunNotebook("dump\n");
    EXPECT_TRUE(Has(run,
                    "{\"box\": {\"caption\": \"Orvandel Notebook\", \"text\": \"Not enough "
                    "memory.\", \"buttons\": \"ok\", \"icon\": \"stop\", \"systemModal\": true"));
    EXPECT_TRUE(Has(run, "\"title\": \"Orvandel Notebook - (untitled)\""));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The program goes on with an untitled notebook, which must not be written over the file it
    // could not load.
    EXPECT_EQ(sandbox.ReadFile("FIRST.NBK"), huge);
}

// A folder or a pipe named FIRST.NBK is not taken for a missing file to be made.
TEST(NotebookFrameTest, AFirstNbkThatIsNoFileIsReportedAsWhatItIs) {
    // The lambdas capture nothing and so convert to plain function pointers. An ASSERT inside one
    // ends only that lambda, not the test.
    const struct {
        const char* kind;
        void (*make)(const std::string& path);
        const char* says;
    } cases[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "It is a folder, not a file."},
        {"pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "It is not a plain file but a pipe or a device."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SchedulerSandbox sandbox;
        c.make(sandbox.PathOf("FIRST.NBK"));
        DriverRun run = sandbox.RunNotebook("dump\n");
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // The message gives the path with symbolic links resolved, so the expected one is made
        // canonical too; a temporary directory reached through a link would differ otherwise. The
        // \\n stands for a line break escaped in the output.
        EXPECT_TRUE(Has(run, "\"text\": \"Cannot open " +
                                 std::filesystem::canonical(sandbox.Directory()).string() +
                                 "/FIRST.NBK\\n" + c.says + "\""));
        EXPECT_FALSE(Has(run, "disk space"));
        EXPECT_TRUE(Has(run, "\"title\": \"Orvandel Notebook - (untitled)\""));
    }
}

// Without a FIRST.NBK the program makes one with a single page, which gives the singular wording;
// the second run needs two pages for the plural.
TEST(NotebookFrameTest, TheAboutBoxCountsThePages) {
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.RunNotebook("command About\ndump\nclick 1\n");
    EXPECT_TRUE(Has(run, "{\"id\": 4, \"kind\": \"centred label\", \"text\": \"1 Note Page\""));
    // Takes the place of the one-page notebook left by the first run.
    sandbox.WriteFile("FIRST.NBK", NotebookImage({{.title = "A"}, {.title = "B"}}));
    run = sandbox.RunNotebook("command About\ndump\nclick 1\n");
    EXPECT_TRUE(Has(run, "{\"id\": 4, \"kind\": \"centred label\", \"text\": \"2 Note Pages\""));
    EXPECT_TRUE(Has(run, "\"text\": \"Orvandel Notebook\""));
    EXPECT_TRUE(Has(run, "\"text\": \"Version 2.0\""));
}

}  // namespace
}  // namespace ovnb::test
