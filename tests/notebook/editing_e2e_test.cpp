/*
 * Runs the notebook program on scripts of keys, mouse moves and commands and checks how it edits
 * text and a page's picture. A test writes its input pictures into a sandbox, runs a script there,
 * then reads the run's dump lines, its snapshots or the saved FIRST.NBK. Runs in one sandbox share
 * its files, so a later run starts from what an earlier one saved. Where positions depend on the
 * font, LearnLayout first measures the character and line sizes, and the expected values are
 * worked out from them.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

using Lines = std::vector<std::string>;

// The sizes the notebook lays its page out with, read from its windows: the main window is
// 28 characters and 3 pixels wide and ((12 lines + 5) x 7) / 4 high.
struct Layout {
    int charWidth = 0;
    int lineHeight = 0;
    int pageWidth = 0;  // the page window's client area
};

// Measures the units in two runs, because no dump gives them directly: the line height comes from
// the main window's height, the character width from the list in a narrow window. The script sets
// an answer before the step that may ask for it.
Layout LearnLayout(const SchedulerSandbox& sandbox) {
    DriverRun run = sandbox.RunNotebook("dump\nanswer no\n");
    std::vector<int> main = RectOf(LastWindow(run, "Orvandel Notebook 2.0"));
    std::vector<int> page = RectOf(LastWindow(run, "Edit"));
    // A narrow window's title list is twenty characters and its scroll bar wide; the narrow
    // window is remembered in a profile of its own.
    DriverRun narrow = SchedulerSandbox().RunNotebook("resize 100 300\ndump\nanswer no\n");
    std::vector<int> list = RectOf(LastWindow(narrow, "ListBox"));
    Layout layout;
    // A window that was not found leaves all sizes 0, so callers must assert that the sizes they
    // use are above 0 before dividing by them.
    if (main.size() != 4 || page.size() != 4 || list.size() != 4) return layout;
    // The scroll bar's 16 pixels and 2 more come off before the division: a list 178 pixels wide
    // gives 160 / 20 = 8.
    layout.charWidth = (list[2] - list[0] - 16 - 2) / 20;
    // Tries heights instead of solving the formula, whose division rounds down. A line height of
    // 16 gives (192 + 5) * 7 / 4 = 344, and one pixel more of line height adds 21, so at most one
    // height matches. With no match below 100 the height stays 0.
    for (int line = 1; line < 100 && layout.lineHeight == 0; ++line) {
        if ((12 * line + 5) * 7 / 4 == main[3] - main[1]) layout.lineHeight = line;
    }
    layout.pageWidth = page[2] - page[0] - 2;  // inside its border
    return layout;
}

// A picture for the clipboard: black where `black` says, white elsewhere, with a red pixel for
// a colour other than white.
QImage Picture(int width, int height, const std::function<bool(int, int)>& black) {
    // RGB32 keeps full colours, so turning them into black and white is left to the program under
    // test.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, black(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

// Must run before the script that names the file. The assertion needs a function returning void
// and ends only this helper, not the test that called it.
void SavePicture(const SchedulerSandbox& sandbox, const std::string& name, const QImage& image) {
    ASSERT_TRUE(image.save(QString::fromStdString(sandbox.PathOf(name)), "PNG"));
}

// The first page's picture in the saved notebook.
std::optional<ImagePicture> SavedPicture(const SchedulerSandbox& sandbox, std::size_t page = 0) {
    // Parses the bytes on disk, so only what a script saved is seen. An empty result means either
    // that there is no such page or that the page has no picture.
    std::vector<ImagePage> pages = ReadNotebookImage(sandbox.ReadFile("FIRST.NBK"));
    return page < pages.size() ? pages[page].picture : std::nullopt;
}

// The mask drops the alpha byte, which is 0xFF in an opaque pixel: black is stored as 0xFF000000
// and would not equal 0 without it.
bool IsBlack(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

TEST(NotebookEditingTest, ThePictureCoversTheTextByAndAndItsFrameIsInvertedAroundIt) {
    SchedulerSandbox sandbox;
    // Black on its left half, white on its right: the text shows through there.
    const int width = 30, height = 12;
    SavePicture(sandbox, "half.png", Picture(width, height, [](int x, int) { return x < 15; }));
    // Three snapshots of the same text are taken: before the picture, with it in picture mode, and
    // with it back in text mode. The first is the reference the other two are compared with pixel
    // by pixel.
    DriverRun run = sandbox.RunNotebook(
        // The caret ends on the third line, below the picture and its frame.
        "type MMMMMMMMMMMMMMM\nkey Enter\ntype MMMMMMMMMMMMMMM\nkey Enter\ntype x\n"
        "snapshot text.png 200\n"
        "command PictureMode\nclipboard image half.png\ncommand Paste\nsnapshot picture.png "
        "200\ndump\n"
        "command TextMode\nsnapshot after.png 200\ndump\nanswer no\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    QImage text(QString::fromStdString(sandbox.PathOf("text.png")));
    QImage picture(QString::fromStdString(sandbox.PathOf("picture.png")));
    QImage after(QString::fromStdString(sandbox.PathOf("after.png")));
    ASSERT_FALSE(text.isNull() || picture.isNull() || after.isNull());

    // The picture lands at the top left of the frame, the placeholder at (5, 5).
    const int left = 5, top = 5, right = left + width, bottom = top + height;
    auto rgb = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    // Counts text pixels under the white half. Without it the loop would also pass on a blank
    // page, where showing the text and covering it look the same.
    int textUnderWhite = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const bool black = x - left < 15;
            // This is a bitwise and of picture and page: black, 0, gives 0 whatever lies below,
            // and white, all ones, gives the text's own pixel.
            ASSERT_EQ(rgb(picture, x, y), black ? 0 : rgb(text, x, y)) << x << "," << y;
            textUnderWhite += !black && rgb(text, x, y) != 0xFFFFFF;
        }
    }
    EXPECT_GT(textUnderWhite, 0) << "the text under the white half shows";
    // The frame: a line one pixel wide from (left - 2, top - 2) to (right + 1, bottom + 1).
    auto onFrame = [&](int x, int y) {
        const bool across = x >= left - 2 && x <= right + 1 && (y == top - 2 || y == bottom + 1);
        const bool down = y >= top - 2 && y <= bottom + 1 && (x == left - 2 || x == right + 1);
        return across || down;
    };
    // Goes a few pixels beyond the frame, so that a line too thick or drawn too far out is caught
    // as well.
    for (int y = 0; y < bottom + 6; ++y) {
        for (int x = 0; x < right + 6; ++x) {
            if (x >= left && x < right && y >= top && y < bottom) continue;
            ASSERT_EQ(rgb(picture, x, y),
                      onFrame(x, y) ? ~rgb(text, x, y) & 0xFFFFFF : rgb(text, x, y))
                << "in picture mode " << x << "," << y;
            // Back in text mode the frame must leave no trace, so the pixels around the picture
            // equal those from before it was pasted.
            ASSERT_EQ(after.pixel(x, y), text.pixel(x, y)) << "in text mode " << x << "," << y;
        }
    }
    EXPECT_EQ(after.copy(left, top, width, height), picture.copy(left, top, width, height))
        << "the picture stays in text mode";
    // Only the two dumps list the page, first in picture mode and then in text mode, so the index
    // tells the mode.
    std::vector<std::string> pages = run.LinesWith("\"class\": \"Edit\"");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("\"cursor\": \"arrow\""), std::string::npos) << "in picture mode";
    EXPECT_NE(pages[1].find("\"cursor\": \"ibeam\""), std::string::npos) << "in text mode";
}

TEST(NotebookEditingTest, TheKeysMoveThePictureWithinItsBoundsAndThePlaceIsKept) {
    SchedulerSandbox sandbox;
    const Layout layout = LearnLayout(sandbox);
    ASSERT_GT(layout.charWidth, 0);
    ASSERT_GT(layout.lineHeight, 0);
    // Three characters wide and one pixel high.
    const int width = 3 * layout.charWidth;
    SavePicture(sandbox, "bar.png", Picture(width, 1, [](int, int) { return true; }));
    // A saved place counts eighths of a character across and eighths of a line down, rounded down.
    // With lines of 16 pixels a top of 15 is stored as 15 * 8 / 16 = 7.
    auto stored = [](int pixels, int unit) { return pixels * 8 / unit; };

    // Five steps left are more than the picture can go, so the saved place shows the bound and not
    // the number of key presses.
    DriverRun run = sandbox.RunNotebook(
        "command PictureMode\nclipboard image bar.png\ncommand Paste\n"
        "key Left\nkey Left\nkey Left\nkey Left\nkey Left\ncommand Save\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::optional<ImagePicture> picture = SavedPicture(sandbox);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->storedLeft, -16) << "one character of it stays inside: -2 characters";
    EXPECT_EQ(picture->storedTop, stored(layout.lineHeight - 1, layout.lineHeight))
        << "a move keeps the other corner in its bounds too: a line less its 1 pixel";

    // Started again, the picture is where it was left; it goes right up to 39 characters and
    // down to 10 lines.
    std::string rights, downs;
    // The distance from -2 to 39 characters is 41, so 45 presses of one character each reach the
    // bound and push against it; the 12 presses down do the same for the 10 lines.
    for (int i = 0; i < 45; ++i)
        rights += "key Right\n";
    for (int i = 0; i < 12; ++i)
        downs += "key Down\n";
    run = sandbox.RunNotebook("command PictureMode\n" + rights + downs + "command Save\n");
    picture = SavedPicture(sandbox);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->storedLeft, 39 * 8);
    EXPECT_EQ(picture->storedTop, 10 * 8);

    // Starts from the saved top of 10 lines and presses Up 12 times, again more than there is room
    // for. The bound is a line less the picture's height, here 1 pixel, and not 0.
    run = sandbox.RunNotebook(
        "command PictureMode\n"
        "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n"
        "key Up\nkey Up\nkey Up\nkey Up\ncommand Save\n");
    picture = SavedPicture(sandbox);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->storedTop, stored(layout.lineHeight - 1, layout.lineHeight))
        << "a line of it stays inside";
}

TEST(NotebookEditingTest, InPictureModeTypingChangesNoTextButPagesTurnAndArrowsMarkThePage) {
    SchedulerSandbox sandbox;
    // Two pages, so that PageDown has somewhere to turn to, each with its own text, so that the
    // dumps tell them apart.
    sandbox.WriteFile("FIRST.NBK", NotebookImage({{.title = "Ant", .serial = 1, .text = "ant"},
                                                  {.title = "Bee", .serial = 2, .text = "bee"}}));
    DriverRun run = sandbox.RunNotebook(
        "command PictureMode\ntype xyz\nkey Delete\nkey Backspace\nkey Enter\ndump\n"
        "key PageDown\ndump\nkey PageUp\ndump menu\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> pages = run.LinesWith("\"class\": \"Edit\"");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Rows(pages[0]), (Lines{"ant"}));
    EXPECT_EQ(Rows(pages[1]), (Lines{"bee"}));
    // The script closes the program without preparing an answer; a page wrongly marked as changed
    // would bring up the save question and show in the run.
    EXPECT_FALSE(Has(run, "Save current changes")) << "nothing changed";
    EXPECT_TRUE(Has(run, "\"command\": 117, \"text\": \"Pictur&e\", \"checked\": true"));
    EXPECT_TRUE(Has(run,
                    "\"command\": 118, \"text\": \"&Undo\\tAlt+BkSp\", \"checked\": false, "
                    "\"grey\": true"));

    // An arrow key marks the page changed even without a picture to move.
    run = sandbox.RunNotebook("command PictureMode\nkey Left\nanswer no\nclose\n");
    // The answer is given before close because the question comes up while close is being carried
    // out.
    EXPECT_TRUE(Has(run, "\"text\": \"Save current changes: FIRST.NBK\""));
}

TEST(NotebookEditingTest, DraggingMovesTheFrameAndThePictureFollowsWhenLetGo) {
    SchedulerSandbox sandbox;
    const Layout layout = LearnLayout(sandbox);
    ASSERT_GT(layout.pageWidth, 0);
    SavePicture(sandbox, "dot.png", Picture(10, 10, [](int, int) { return true; }));
    // Without a picture the placeholder is dragged, and a pasted picture lands where it went.
    DriverRun run = sandbox.RunNotebook(
        "command PictureMode\nmouse 200 down 6 6\nmouse 200 move 26 16\nmouse 200 up 26 16\n"
        "clipboard image dot.png\ncommand Paste\ncommand Save\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::optional<ImagePicture> picture = SavedPicture(sandbox);
    ASSERT_TRUE(picture);
    // The press at (6, 6) is inside the placeholder at (5, 5), and the drag adds 20 across and 10
    // down, so the corner ends at (25, 15). The division turns these pixels into stored eighths.
    EXPECT_EQ(picture->storedLeft, 25 * 8 / layout.charWidth);
    EXPECT_EQ(picture->storedTop, 15 * 8 / layout.lineHeight);

    // Started again, a press outside the frame moves nothing; beyond the right edge the frame
    // stops a character before it, and the picture stays where it was until the button is let go.
    const int top = picture->storedTop * layout.lineHeight / 8;
    // The top is worked back from the stored eighths, since rounding may have moved it: with lines
    // of 16 pixels, 15 is stored as 7 and comes back as 14. The press at (1, 1) misses the frame,
    // the one at (29, 19) is inside the picture, and the snapshot is taken before the button goes
    // up.
    run = sandbox.RunNotebook(
        "command PictureMode\nmouse 200 down 1 1\nmouse 200 move 900 1\nmouse 200 up 900 1\n"
        "mouse 200 down 29 19\nmouse 200 move 2000 19\nsnapshot dragging.png 200\n"
        "mouse 200 up 2000 19\ncommand Save\n");
    picture = SavedPicture(sandbox);
    ASSERT_TRUE(picture);
    // The pointer goes far past the page, to 2000, but the left edge stops one character before
    // the right side, so part of the picture can still be reached.
    EXPECT_EQ(picture->storedLeft, (layout.pageWidth - layout.charWidth) * 8 / layout.charWidth);
    EXPECT_EQ(picture->storedTop, top * 8 / layout.lineHeight);
    QImage dragging(QString::fromStdString(sandbox.PathOf("dragging.png")));
    ASSERT_FALSE(dragging.isNull());
    EXPECT_TRUE(IsBlack(dragging, 29, 19)) << "while dragging the picture stays";
}

TEST(NotebookEditingTest, PicturesGoToTheClipboardAndComeBackMonochrome) {
    SchedulerSandbox sandbox;
    // 17 x 10 pixels: rows of four bytes. White stays white, every colour becomes black.
    QImage colours = Picture(17, 10, [](int x, int y) { return (x + y) % 3 == 0; });
    // By the pattern this pixel would be white, as 16 % 3 is 1, so a black bit there can come only
    // from the red.
    colours.setPixel(16, 0, qRgb(200, 30, 30));
    SavePicture(sandbox, "colours.png", colours);
    // The clipboard is cleared before Copy, so the dump shows what Copy put there and not the
    // coloured image loaded earlier.
    DriverRun run = sandbox.RunNotebook(
        "dump menu\ncommand PictureMode\ndump menu\nclipboard image colours.png\ndump menu\n"
        "command Paste\nkey Right\ncommand Save\n"
        "clipboard clear\ncommand Copy\ndump clipboard\n"
        "command Cut\ndump menu\ncommand Paste\nanswer no\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::optional<ImagePicture> picture = SavedPicture(sandbox);
    ASSERT_TRUE(picture);
    // One bit a pixel: 17 bits need three bytes, filled up to four, and ten rows make 40. The
    // leftmost pixel is the highest bit and white is 1, so the first eight pixels of row 0 are
    // 01101101, or 0x6D.
    EXPECT_EQ(picture->bits.size(), 40u);
    EXPECT_EQ(picture->width, 17);
    EXPECT_EQ(picture->height, 10);
    // Row 0: black at 0, 3, 6, 9, 12, 15 and the red 16; 1 is white, the padding 0.
    EXPECT_EQ(std::vector<std::uint8_t>(picture->bits.begin(), picture->bits.begin() + 4),
              (std::vector<std::uint8_t>{0x6D, 0xB6, 0x00, 0x00}));

    std::vector<std::string> menus = run.LinesWith("{\"menu\": ");
    ASSERT_EQ(menus.size(), 4u);
    // Stops just before the grey state, so that the same text serves for both the greyed and the
    // enabled entry.
    const std::string paste =
        "\"command\": 115, \"text\": \"&Paste\\tShift+Ins\", \"checked\": false, ";
    EXPECT_NE(menus[0].find(paste + "\"grey\": true"), std::string::npos) << "nothing to paste";
    EXPECT_NE(menus[1].find(paste + "\"grey\": true"), std::string::npos);
    EXPECT_NE(menus[2].find(paste + "\"grey\": false"), std::string::npos);
    const std::string cut = "\"command\": 113, \"text\": \"Cut\\tShift+Del\", \"checked\": false, ";
    EXPECT_NE(menus[1].find(cut + "\"grey\": true"), std::string::npos) << "no picture to cut";
    EXPECT_NE(menus[3].find(cut + "\"grey\": true"), std::string::npos) << "the picture was cut";

    // Copied, the clipboard holds the picture as the page has it.
    std::string clipboard = run.LinesWith("{\"clipboard\": ").at(0);
    EXPECT_NE(clipboard.find("{\"width\": 17, \"height\": 10, \"rows\": [\"#..#..#..#..#..##\", "
                             "\"..#..#..#..#..#..\""),
              std::string::npos)
        << clipboard;
}

TEST(NotebookEditingTest, CutAndPasteGiveThePictureBackAtItsPlace) {
    SchedulerSandbox sandbox;
    SavePicture(sandbox, "dot.png", Picture(9, 5, [](int x, int) { return x % 2 == 0; }));
    const std::string place =
        "command PictureMode\nclipboard image dot.png\ncommand Paste\nkey Right\nkey Down\n";
    sandbox.RunNotebook(place + "command Save\n");
    const std::optional<ImagePicture> placed = SavedPicture(sandbox);
    ASSERT_TRUE(placed);

    sandbox.RunNotebook("command PictureMode\ncommand Cut\ncommand Save\n");
    EXPECT_FALSE(SavedPicture(sandbox)) << "cut, the page has no picture";

    // By the keys of the page this time: Shift+Delete cuts, Shift+Insert pastes.
    sandbox.RunNotebook(place + "key Shift+Delete\nkey Shift+Insert\ncommand Save\n");
    const std::optional<ImagePicture> back = SavedPicture(sandbox);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->storedLeft, placed->storedLeft);
    EXPECT_EQ(back->storedTop, placed->storedTop);
    EXPECT_EQ(back->bits, placed->bits);
}

TEST(NotebookEditingTest, WhatThePasteFindsOnTheClipboardOrDoesNot) {
    SchedulerSandbox sandbox;
    // Monochrome rows of 2 x 69 bytes, 500 of them: 69000 bytes, beyond a page's 16-bit count.
    SavePicture(sandbox, "large.png", Picture(1100, 500, [](int, int) { return false; }));
    SavePicture(sandbox, "small.png", Picture(4, 4, [](int, int) { return true; }));
    DriverRun run = sandbox.RunNotebook(
        "clipboard clear\ncommand Paste\n"
        "command PictureMode\nclipboard text words only\ncommand Paste\n"
        "clipboard image small.png\ncommand Paste\nclipboard image large.png\ncommand Paste\n"
        "command Save\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> boxes = run.LinesWith("{\"box\": ");
    // Four pastes give three boxes: an empty clipboard in text mode, text in picture mode, and the
    // picture that is too large. The small picture between the last two goes in without a message.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("\"text\": \"There is no text in the clipboard.\""), std::string::npos);
    EXPECT_NE(boxes[1].find("\"text\": \"There is no picture in the clipboard.\""),
              std::string::npos);
    EXPECT_NE(boxes[2].find("\"text\": \"Not enough memory.\", \"buttons\": \"ok\", \"icon\": "
                            "\"warning\""),
              std::string::npos);
    std::optional<ImagePicture> picture = SavedPicture(sandbox);
    ASSERT_TRUE(picture) << "the page keeps its picture";
    // The refused paste must not have cleared the page first: the width is still that of
    // small.png.
    EXPECT_EQ(picture->width, 4);
}

TEST(NotebookEditingTest, TextGoesToTheClipboardAndComesBackAndUndoTakesAPasteBack) {
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.RunNotebook(
        "type first line\nkey Enter\ntype second\nkey Shift+Home\ncommand Copy\ndump clipboard\n"
        "command Cut\nclipboard text pasted\ncommand Paste\ndump\n"
        "key Alt+Backspace\ndump\nkey Shift+Insert\ndump\n"
        "key Shift+Home\nkey Shift+Up\nkey Shift+Delete\ndump clipboard\ndump\nanswer no\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> clipboards = run.LinesWith("{\"clipboard\": ");
    ASSERT_EQ(clipboards.size(), 2u);
    EXPECT_NE(clipboards[0].find("\"text\": \"second\""), std::string::npos);
    // Shift+Home and Shift+Up select from the end of the second line back to the start of the
    // first, so the cut takes the line break too, as carriage return and line feed.
    EXPECT_NE(clipboards[1].find("\"text\": \"first line\\u000d\\npasted\""), std::string::npos)
        << clipboards[1];
    std::vector<std::string> pages = run.LinesWith("\"class\": \"Edit\"");
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(Rows(pages[0]), (Lines{"first line", "pasted"}));
    // The line break before the paste stays, since the next paste lands on the second line again;
    // the rows just leave out that empty line.
    EXPECT_EQ(Rows(pages[1]), (Lines{"first line"})) << "the paste undone";
    EXPECT_EQ(Rows(pages[2]), (Lines{"first line", "pasted"})) << "Shift+Insert pastes too";
    EXPECT_TRUE(Rows(pages[3]).empty()) << "all of it cut";
}

}  // namespace
}  // namespace ovnb::test
