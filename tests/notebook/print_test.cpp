/*
 * Runs the notebook inside the test process with a recording printer, and checks the sheets,
 * coordinates, fonts and job states it collected. The expected layout is computed here from the
 * printer's font and from the size of the program's page window, so a test has to Run the program
 * before it calls CardHeight or TitlesOf. Where the sheet height must suit the cards, a first Run
 * only sets the window size, and a second one prints. Callbacks on a sheet let tests act in the
 * middle of a job.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "notebook/program.h"
#include "tests/notebook/nbk_image.h"
#include "tests/notebook/nbk_program.h"
#include "wsys/dialog.h"
#include "wsys/printer.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ovnb::test {
namespace {

using wsys::PrintedPage;
using wsys::PrintJob;

// The card layout in the recording printer's font: character height with leading, leading,
// average character width.
struct Cell {
    // The distance from one text line to the next, external leading included.
    int h = 0;
    int leading = 0;
    int c = 0;
    int fontHeight = 0;
};

// Opens the printer by itself, so this is the font before any reduction to fit a wide card on the
// sheet.
Cell PrinterCell() {
    const auto printer = wsys::OpenPrinter(wsys::PrinterDevice{"Test", "record", ""});
    const wsys::TextMetrics font = printer->GetTextMetrics();
    return Cell{font.height + font.externalLeading, font.externalLeading, font.averageCharWidth,
                printer->PrinterFont().height};
}

std::pair<int, int> XY(const wsys::Point& point) {
    return {point.x, point.y};
}

// One title line, the visible lines and 5 units for the frame and its margins. With 10 visible
// lines and h = 20 that is 200 + 20 + 5 = 225.
int CardHeight(const Cell& cell) {
    return Program().VisibleLines * cell.h + cell.h + 5;
}

std::vector<std::string> TextsOf(const PrintedPage& page) {
    std::vector<std::string> texts;
    for (const wsys::PrintedText& text : page.texts)
        texts.push_back(text.text);
    return texts;
}

// The titles printed on a sheet: the texts at the cards' title positions.
std::vector<std::string> TitlesOf(const PrintedPage& page, const Cell& cell) {
    std::vector<std::string> titles;
    // Cards follow each other with one blank line between them. With h = 20, leading 2 and 10
    // visible lines the step is 245 and titles stand at y = 2, 247 and 492. The text lines of the
    // first card start at 25 and end at 205, so after subtracting 2 none of them is a multiple of
    // 245.
    const int step = CardHeight(cell) + cell.h;
    for (const wsys::PrintedText& text : page.texts)
        if ((text.at.y - cell.leading / 2 - 1) % step == 0) titles.push_back(text.text);
    return titles;
}

ImagePage Page(const std::string& title, const std::string& text) {
    return ImagePage{title, 0, text, std::nullopt, {}};
}

// Thirty numbered lines of text, more than the page window shows.
std::string NumberedLines() {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

class NotebookPrintTest : public NotebookProgramTest {
  protected:
    // Selects the recording printer in the profile before any Run reads it; tests that need
    // another device write the profile again.
    NotebookPrintTest() { WriteProfile("[windows]\ndevice=Test,record,\n"); }

    // Throws when nothing was printed, so a test fails here instead of reading past the end of an
    // empty vector.
    const PrintJob& Job() const { return recorder.jobs.at(0); }

    wsys::PrintRecorder recorder;
};

TEST_F(NotebookPrintTest, PrintOneDrawsTheCurrentPageAsACardWithTheLinesThePageShows) {
    WriteFile("FIRST.NBK", NotebookImage({Page("Ann 555-0101", NumberedLines())}));
    Run("type typed \ncommand PrintOne\n");

    ASSERT_EQ(recorder.jobs.size(), 1u);
    EXPECT_EQ(Job().name, "Orvandel Notebook - FIRST.NBK");
    EXPECT_EQ(Job().state, PrintJob::State::Finished);
    ASSERT_EQ(Job().pages.size(), 1u);
    const PrintedPage& page = Job().pages[0];
    const Cell cell = PrinterCell();
    // The window must show some of the 30 lines but not all of them, otherwise the cut after the
    // last visible line would go untested.
    ASSERT_GT(Program().VisibleLines, 3);
    ASSERT_LT(Program().VisibleLines, 30);

    // The title, then the first VisibleLines lines as shown, the unsaved typing among them.
    ASSERT_EQ(page.texts.size(), static_cast<std::size_t>(Program().VisibleLines) + 1);
    EXPECT_EQ(page.texts[0].text, "Ann 555-0101");
    EXPECT_EQ(XY(page.texts[0].at), std::pair(cell.c, cell.leading / 2 + 1));
    EXPECT_EQ(page.texts[1].text, "typed line 1");
    for (int i = 0; i < Program().VisibleLines; ++i) {
        const wsys::PrintedText& line = page.texts[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(XY(line.at), std::pair(cell.c, cell.leading / 2 + cell.h + 4 + i * cell.h));
        if (i > 0) {
            EXPECT_EQ(line.text, "line " + std::to_string(i + 1));
        }
    }

    // The frame: an outline below the title around the lines.
    const int right = Program().CharsPerLine * cell.c + 2 - 1, top = cell.h + 1,
              bottom = CardHeight(cell) + 1;
    // The four sides run clockwise from the top left corner, and each starts where the one before
    // ended, so the order of drawing is checked as well.
    const std::vector<wsys::PrintedLine> frame{{{0, top}, {right, top}},
                                               {{right, top}, {right, bottom}},
                                               {{right, bottom}, {0, bottom}},
                                               {{0, bottom}, {0, top}}};
    ASSERT_EQ(page.lines.size(), 4u);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        EXPECT_EQ(XY(page.lines[i].from), XY(frame[i].from)) << i;
        EXPECT_EQ(XY(page.lines[i].to), XY(frame[i].to)) << i;
    }
    EXPECT_TRUE(page.bitmaps.empty());
    EXPECT_TRUE(LinesWith("Cannot print").empty());
}

TEST_F(NotebookPrintTest, PrintAllPutsAsManyCardsOnASheetAsFitInIndexOrder) {
    // A page window tall enough that three cards fit a sheet in the printer's largest font.
    const std::string window = "resize 220 460\n";
    // This run is only there to give VisibleLines its value for the resized window, which
    // CardHeight needs.
    Run(window);
    const Cell cell = PrinterCell();
    const int pitch = CardHeight(cell) + cell.h;
    // Room for three cards and half of a fourth, so seven pages have to fall into sheets of 3, 3
    // and 1.
    recorder.page.height = 3 * pitch + pitch / 2;
    // All expected positions rest on the cell measured before the change, so a font that depended
    // on the sheet's height would make them meaningless.
    ASSERT_EQ(PrinterCell().h, cell.h) << "the sheet's height changed the printer's font";

    std::vector<ImagePage> pages;
    for (char letter = 'A'; letter <= 'G'; ++letter)
        pages.push_back(Page(std::string(1, letter) + " page", std::string(1, letter) + " text"));
    WriteFile("FIRST.NBK", NotebookImage(pages));
    // The program starts afresh, so the window has to be resized again. Row 3, counted from 0, is
    // page D; the final no declines to save its typing.
    Run(window + "select 300 3\ntype unsaved \ncommand PrintAll\nanswer no\n");

    ASSERT_EQ(recorder.jobs.size(), 1u);
    EXPECT_EQ(Job().state, PrintJob::State::Finished);
    std::vector<std::size_t> perSheet;
    std::vector<std::string> titles;
    for (const PrintedPage& sheet : Job().pages) {
        std::vector<std::string> onSheet = TitlesOf(sheet, cell);
        perSheet.push_back(onSheet.size());
        titles.insert(titles.end(), onSheet.begin(), onSheet.end());
    }
    EXPECT_EQ(perSheet, (std::vector<std::size_t>{3, 3, 1}));
    EXPECT_EQ(titles, (std::vector<std::string>{"A page", "B page", "C page", "D page", "E page",
                                                "F page", "G page"}));
    // The current page as shown, with its unsaved typing; the others as stored.
    std::vector<std::string> texts;
    // The titles read "A page" and so on and do not contain "text", so this filter keeps just the
    // card contents.
    for (const PrintedPage& sheet : Job().pages)
        for (const std::string& text : TextsOf(sheet))
            if (text.find("text") != std::string::npos) texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A text", "B text", "C text", "unsaved D text",
                                               "E text", "F text", "G text"}));
}

TEST_F(NotebookPrintTest, CancelInTheAbortBoxEndsTheJobAfterTheSheetWithoutEndingTheDocument) {
    const std::string window = "resize 220 460\n";
    Run(window);
    const Cell cell = PrinterCell();
    // Three cards fit a sheet, so five pages need two, and a second sheet remains to be cancelled.
    recorder.page.height = 3 * (CardHeight(cell) + cell.h) + cell.h;
    WriteFile("FIRST.NBK", NotebookImage({Page("A", "a"), Page("B", "b"), Page("C", "c"),
                                          Page("D", "d"), Page("E", "e")}));
    std::vector<wsys::ControlView> box;
    // Starts as true so that the check below also fails if the callback did not run.
    bool mainEnabled = true;
    recorder.onSheet = [&](int) {
        // The second job must run to its end, so only the first one is cancelled.
        if (recorder.jobs.size() > 1) return;
        // The user presses Cancel while the first sheet is being printed.
        box = wsys::DialogControls(wsys::ActiveDialog());
        mainEnabled = wsys::IsWindowEnabled(Program().MainWindow);
        // The message is posted, not sent: it waits in the queue until the program looks there,
        // which is why the sheet being printed is still completed.
        wsys::PostMessage(wsys::ActiveDialog(), wsys::MessageKind::Command, 2,
                          static_cast<std::intptr_t>(wsys::Notify::Clicked));
    };
    Run(window + "command PrintAll\ncommand PrintOne\n");

    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0].text, "Sending");
    EXPECT_EQ(box[1].text, "FIRST.NBK");
    EXPECT_EQ(box[2].text, "to printer.");
    EXPECT_EQ(box[3].text, "Cancel");
    EXPECT_FALSE(mainEnabled);
    ASSERT_EQ(recorder.jobs.size(), 2u);
    EXPECT_EQ(recorder.jobs[0].state, PrintJob::State::Abandoned);
    // One sheet of two was recorded before the job was given up.
    EXPECT_EQ(recorder.jobs[0].pages.size(), 1u);
    // The main window takes commands again: the next job prints.
    EXPECT_EQ(recorder.jobs[1].state, PrintJob::State::Finished);
    EXPECT_TRUE(LinesWith("\"box\"").empty()) << "a cancelled job says nothing";
}

// The session ending between sheets ends the program at once, with code 0: the job goes no
// further than the sheet it was on, and is never finished.
using NotebookPrintDeathTest = NotebookPrintTest;

// The suite name ends in DeathTest, which makes GoogleTest run it ahead of the ordinary suites.
TEST_F(NotebookPrintDeathTest, TheSessionEndingBetweenSheetsEndsTheProgramThere) {
    std::vector<ImagePage> pages;
    for (char title = 'A'; title <= 'Z'; ++title)
        pages.push_back(Page(std::string(1, title), "text"));
    WriteFile("FIRST.NBK", NotebookImage(pages));
    // Writes to stderr because that is the output EXPECT_EXIT compares.
    recorder.onSheet = [](int sheet) {
        std::fprintf(stderr, "sheet %d\n", sheet);
        wsys::PostMessage(Program().MainWindow, wsys::MessageKind::EndSession);
    };
    // The block runs in a child process. The anchored pattern accepts the first sheet's line and
    // nothing else, so a second sheet or a return from Run fails the test; in the latter case the
    // exit code would be 1 too.
    EXPECT_EXIT(
        {
            Run("command PrintAll\n");
            std::fprintf(stderr, "the program went on\n");
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "^sheet 1\n$");
}

// One way for a print to fail and the message it must lead to. The flags are copied into the
// recorder before the run.
struct FailureCase {
    const char* name;
    const char* device;
    bool refuseStart;
    // Counts sheets from 1; rows that fail at some other step have 0 here.
    int failingSheet;
    bool refuseFinish;
    bool outOfDiskSpace;
    const char* message;
};

class NotebookPrintFailureTest : public NotebookPrintTest,
                                 public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NotebookPrintFailureTest, ShowsItsMessageAndPrintsNothing) {
    const FailureCase& failure = GetParam();
    // Overrides the device the fixture's constructor wrote, since some rows fail because of the
    // device itself.
    WriteProfile(std::string("[windows]\ndevice=") + failure.device + "\n");
    recorder.refuseStart = failure.refuseStart;
    recorder.failingSheet = failure.failingSheet;
    recorder.refuseFinish = failure.refuseFinish;
    recorder.outOfDiskSpace = failure.outOfDiskSpace;
    WriteFile("FIRST.NBK", NotebookImage({Page("A", "a"), Page("B", "b")}));
    Run("command PrintAll\n");

    const std::vector<std::string> boxes = LinesWith("\"box\"");
    ASSERT_EQ(boxes.size(), 1u);
    // The closing quote belongs to the pattern, so the message must end there and cannot carry
    // further text.
    EXPECT_NE(boxes[0].find(std::string("\"text\": \"") + failure.message + "\""),
              std::string::npos)
        << boxes[0];
    // A row may fail before any job exists; the loop then has nothing to check, and the single box
    // above is the evidence.
    for (const PrintJob& job : recorder.jobs)
        EXPECT_EQ(job.state, PrintJob::State::Abandoned);
    // The box with the Cancel button has to be gone after a failure as well.
    EXPECT_TRUE(wsys::OpenDialogs().empty());
}

// The name of a row becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Failures, NotebookPrintFailureTest,
    ::testing::Values(
        FailureCase{"UnknownDriver", "Test,plotter,", false, 0, false, false, "Cannot print."},
        FailureCase{"UnknownQueue", "Nowhere,cups,", false, 0, false, false, "Cannot print."},
        FailureCase{"StartRefused", "Test,record,", true, 0, false, false, "Cannot print."},
        FailureCase{"SheetFailed", "Test,record,", false, 1, false, false, "Cannot print."},
        FailureCase{"SheetFoundTheDiskFull", "Test,record,", false, 1, false, true,
                    "Not enough disk space to print."},
        FailureCase{"DocumentNotCompleted", "Test,record,", false, 0, true, false, "Cannot print."},
        FailureCase{"DocumentFoundTheDiskFull", "Test,record,", false, 0, true, true,
                    "Not enough disk space to print."}),
    [](const auto& row) { return std::string(row.param.name); });

// A picture 20 pixels wide and 3 high, two characters from the left and one line down; its
// rows padded to whole words, as stored.
ImagePicture Picture() {
    // A row of 20 pixels takes 3 bytes, and padding to a 16-bit word makes it 4. The last byte,
    // 0xFF, is that padding, and the row number in the second byte tells the rows apart.
    ImagePicture picture{20, 3, 16, 8, {}};
    for (std::uint8_t row = 0; row < 3; ++row)
        picture.bits.insert(picture.bits.end(), {0xF0, row, 0xA0, 0xFF});
    return picture;
}

TEST_F(NotebookPrintTest, PicturesAreStretchedIntoTheCardAndAnUnreadableOneIsLeftOut) {
    ImagePage drawn = Page("A drawn", "with a picture");
    drawn.picture = Picture();
    ImagePage broken = Page("B broken", "its picture cut short");
    // A picture of 64 by 64 pixels needs 8 * 64 = 512 bytes and gets 3, so it cannot be read.
    broken.picture = ImagePicture{64, 64, 0, 0, {1, 2, 3}};
    WriteFile("FIRST.NBK", NotebookImage({drawn, broken}));
    Run("command PrintAll\n");

    ASSERT_EQ(recorder.jobs.size(), 1u);
    EXPECT_EQ(Job().state, PrintJob::State::Finished);
    EXPECT_EQ(LinesWith("\"text\": \"Not enough memory to print picture.\"").size(), 1u);
    ASSERT_EQ(Job().pages.size(), 1u);
    const PrintedPage& page = Job().pages[0];
    // The unreadable picture costs only itself: its page is still printed on the same sheet.
    EXPECT_EQ(TitlesOf(page, PrinterCell()), (std::vector<std::string>{"A drawn", "B broken"}));
    ASSERT_EQ(page.bitmaps.size(), 1u);

    const wsys::PrintedBitmap& bitmap = page.bitmaps[0];
    EXPECT_EQ(bitmap.bitmap.width, 20);
    EXPECT_EQ(bitmap.bitmap.height, 3);
    // Three bytes a row: the padding byte of the stored rows is dropped.
    EXPECT_EQ(bitmap.bitmap.bits,
              (std::vector<std::uint8_t>{0xF0, 0, 0xA0, 0xF0, 1, 0xA0, 0xF0, 2, 0xA0}));
    const Cell cell = PrinterCell();
    const int left = 2 * cell.c, top = cell.h + 4 + cell.h;
    // The picture grows in the proportion of printer to screen characters. With c = 20 and screen
    // characters 8 wide, 20 pixels become 20 * 20 / 8 = 50; dividing first would give 40.
    const int width = 20 * cell.c / Program().Metrics.charWidth,
              height = 3 * cell.h / Program().Metrics.lineHeight;
    EXPECT_EQ(bitmap.target, (wsys::Rect{left, top, left + width, top + height}));
    // The clip is the text area inside the frame: CharsPerLine * c wide and, since CardHeight - 1
    // less h + 4 leaves it, VisibleLines * h high. A larger picture is cut there and does not run
    // over the frame or the next card.
    EXPECT_EQ(bitmap.clip, (wsys::Rect{1, cell.h + 4, Program().CharsPerLine * cell.c + 1,
                                       CardHeight(cell) - 1}));
}

TEST_F(NotebookPrintTest, CardsOfAPageWiderThanTheSheetArePrintedWholeInASmallerFont) {
    WriteFile("FIRST.NBK", NotebookImage({Page("Wide", "a line")}));
    Run("maximize\ncommand PrintOne\n");
    const Cell cell = PrinterCell();
    // In the printer's own font the card must be too wide for the sheet; if it fitted, no smaller
    // font would be needed and the checks below would prove nothing.
    ASSERT_GT(Program().CharsPerLine * cell.c + 2, recorder.page.width)
        << "the page window is not wide";

    ASSERT_EQ(recorder.jobs.size(), 1u);
    const PrintedPage& page = Job().pages.at(0);
    // Coordinates count from 0, so the last usable one is the width less 1.
    for (const wsys::PrintedLine& line : page.lines)
        EXPECT_LT(std::max(line.from.x, line.to.x), recorder.page.width);
    for (const wsys::PrintedText& text : page.texts)
        EXPECT_LT(text.font.height, cell.fontHeight) << text.text;
}

}  // namespace
}  // namespace ovnb::test
