/*
 * Checks painting on both things a window keeps: the pixels of its client image and a record of
 * the texts drawn, which must stay in step. PaintTest brings up a window and lets its first paint
 * pass; the tests then draw through GetWindowSurface or between BeginPaint and EndPaint, and read
 * the results back with Pixels and Rows. When a paint arrives is checked through the fixture's
 * received messages. Eliding and font choice are tested without a window, on measured widths.
 */
#include "wsys/paint.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include "tests/wsys/fixture.h"
#include "wsys/detail.h"

namespace wsys {
namespace {

// Row texts of a window as "y:text" with the marks that are set.
std::vector<std::string> Rows(WindowHandle window) {
    std::vector<std::string> rows;
    for (const TextRow& row : detail::Find(window)->text.Rows()) {
        for (const TextRun& run : row.runs) {
            // Each run makes an entry of its own, so a time and a text in one row give two entries
            // with the same y.
            std::string text = std::to_string(row.y) + ":" + run.text;
            if (run.inverted) text += " [inverted]";
            if (run.grey) text += " [grey]";
            if (run.font == FontStyle::Strike) text += " [strike]";
            if (run.font == FontStyle::Underline) text += " [underline]";
            rows.push_back(text);
        }
    }
    return rows;
}

// Sizes are compared first, since pixel() is not valid outside the image. The mask drops the alpha
// byte and leaves red, green and blue.
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
        }
    }
    return true;
}

// Refers to the window's image itself, not to a copy: a test that compares before and after must
// take a copy() before it draws on.
const QImage& Pixels(WindowHandle window) {
    return *detail::ClientPixels(*detail::Find(window));
}

class PaintTest : public test::WindowTest {
  protected:
    void SetUp() override {
        main = MakeTopLevel();
        // Lets the first paint through, so that a later one is the test's own doing.
        ProcessUntilIdle();
        row = MeasureFont(Font{}).height;
        Rect client = GetClientRect(main);
        width = client.Width();
    }

    // Erases a row and draws the texts of it, as a schedule row is drawn.
    void DrawRow(Surface& surface, int index, const std::string& time, const std::string& text) {
        // Filling the row takes away the old pixels and also the old text runs, so drawing a row
        // again replaces it instead of adding to it.
        surface.FillRect(Rect{0, index * row, width, (index + 1) * row},
                         GetSysColor(SystemColor::WindowBackground));
        surface.SetBkMode(BackgroundMode::Transparent);
        surface.TextOut(8, index * row, time);
        surface.TextOut(64, index * row, text);
    }

    WindowHandle main = 0;
    int row = 0;
    int width = 0;
};

// A text too wide for its room keeps what fits, and an ellipsis stands for the rest.
TEST(ElideText, AnEllipsisTakesThePlaceOfWhatDoesNotFit) {
    const Font font;
    const std::string text = "Wednesday 7/22/26 <+2> 6 events occupying 4:10";
    const int whole = MeasureText(font, text).width;
    EXPECT_EQ(ElideText(font, text, whole), text);
    const std::string end = ElideText(font, text, whole / 2);
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end.back(), '\x85');
    // What stands before the ellipsis must be a beginning of the text: rfind with position 0 can
    // match only there.
    EXPECT_EQ(text.rfind(end.substr(0, end.size() - 1), 0), 0u);
    EXPECT_LE(MeasureText(font, end).width, whole / 2);
    // One character more, text[end.size() - 1], would no longer fit; without this check a
    // needlessly short result would pass.
    EXPECT_GT(
        MeasureText(font, end.substr(0, end.size() - 1) + text[end.size() - 1] + "\x85").width,
        whole / 2)
        << "not a character shorter than fits";
    const std::string start = ElideText(font, "/home/you/notes/trips", 60, Elide::Start);
    EXPECT_EQ(start.front(), '\x85');
    EXPECT_TRUE(std::string("/home/you/notes/trips").ends_with(start.substr(1)));
    EXPECT_EQ(ElideText(font, text, 1), "\x85");
}

TEST_F(PaintTest, PaintComesWhenTheQueueIsIdleAndOnlyForAnUpdateRegion) {
    EXPECT_EQ(Count(main, MessageKind::Paint), 1);  // the new window's first paint
    received.clear();
    ProcessUntilIdle();
    EXPECT_TRUE(received.empty());

    // Two separate rectangles before the queue runs: they are joined to the one that encloses
    // both, {0, 0, 30, 30}, and the message posted after them still goes first.
    InvalidateRect(main, Rect{0, 0, 10, 10}, false);
    InvalidateRect(main, Rect{20, 20, 30, 30}, false);
    PostMessage(main, MessageKind::User, 1);
    std::vector<Rect> updateRects;
    handler = [&](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind != MessageKind::Paint) return std::nullopt;
        PaintSurface surface = BeginPaint(m.window);
        updateRects.push_back(surface.UpdateRect());
        EndPaint(surface);
        return 0;
    };
    ProcessUntilIdle();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].kind, MessageKind::User);   // posted messages first
    EXPECT_EQ(received[1].kind, MessageKind::Paint);  // one paint for both rectangles
    EXPECT_EQ(updateRects, (std::vector<Rect>{{0, 0, 30, 30}}));

    // The validated window owes no paint, so UpdateWindow sends none and the count stays at the
    // one paint since received was cleared.
    InvalidateWindow(main, false);
    ValidateWindow(main);
    UpdateWindow(main);
    ProcessUntilIdle();
    EXPECT_EQ(Count(main, MessageKind::Paint), 1);
    InvalidateRect(main, Rect{0, 0, 50, 50}, false);
    // Takes the upper half out of the region: of 0 to 50 down, 25 to 50 is left.
    ValidateRect(main, Rect{0, 0, 50, 25});
    UpdateWindow(main);  // paints at once, without the queue
    EXPECT_EQ(Count(main, MessageKind::Paint), 2);
    EXPECT_EQ(updateRects.back(), (Rect{0, 25, 50, 50}));
}

TEST_F(PaintTest, HiddenWindowsAndChildrenOfMinimisedWindowsGetNoPaint) {
    WindowHandle child = MakeChild(main, 1, Rect{0, 0, 50, 50});
    ShowWindow(child, ShowCommand::Hide);
    ProcessUntilIdle();
    EXPECT_EQ(Count(child, MessageKind::Paint), 0);
    // The child is shown, but its parent is minimised before the queue is idle, so the paint has
    // to wait until Restore and then comes once.
    ShowWindow(child, ShowCommand::Show);
    ShowWindow(main, ShowCommand::Minimize);
    ProcessUntilIdle();
    EXPECT_EQ(Count(child, MessageKind::Paint), 0);
    ShowWindow(main, ShowCommand::Restore);
    ProcessUntilIdle();
    EXPECT_EQ(Count(child, MessageKind::Paint), 1);
}

TEST_F(PaintTest, IncrementalPaintsKeepPixelsAndTextInStep) {
    // The window is drawn whole, then changed in place twice without an update region: a row
    // redrawn, the highlight moved by inverting. A second window drawn once with the end state
    // must look the same, pixel for pixel and run for run.
    Surface first = GetWindowSurface(main);
    DrawRow(first, 0, " 9:00a", "Standup (:15)");
    DrawRow(first, 1, " 9:15a", "Review (1:00)");
    DrawRow(first, 2, "10:15a", "Lunch (1:00)");
    // Starts at 64, where the text begins, so the time at 8 stays unmarked.
    Rect highlight1{64, row, width - 2, 2 * row};
    first.InvertRect(highlight1);

    // Called with no paint due: nothing is erased, and what was drawn before stays for the changes
    // to build on.
    PaintSurface incremental = BeginPaint(main);
    EXPECT_FALSE(incremental.HasUpdateRegion());
    DrawRow(incremental, 2, "10:15a", "Lunch (:45)");
    // A second inversion of the same rectangle restores its pixels and takes the mark off its
    // text.
    incremental.InvertRect(highlight1);  // the old highlight goes
    incremental.InvertRect(Rect{64, 0, width - 2, row});
    EndPaint(incremental);

    WindowHandle fresh = MakeTopLevel("fresh");
    ProcessUntilIdle();
    Surface second = GetWindowSurface(fresh);
    DrawRow(second, 0, " 9:00a", "Standup (:15)");
    DrawRow(second, 1, " 9:15a", "Review (1:00)");
    DrawRow(second, 2, "10:15a", "Lunch (:45)");
    second.InvertRect(Rect{64, 0, width - 2, row});

    EXPECT_TRUE(SamePixels(Pixels(main), Pixels(fresh)));
    EXPECT_EQ(Rows(main), Rows(fresh));
    std::vector<std::string> expected{"0: 9:00a",
                                      "0:Standup (:15) [inverted]",
                                      std::to_string(row) + ": 9:15a",
                                      std::to_string(row) + ":Review (1:00)",
                                      std::to_string(2 * row) + ":10:15a",
                                      std::to_string(2 * row) + ":Lunch (:45)"};
    EXPECT_EQ(Rows(main), expected);
}

// A text that runs past the window's edge counts by the part the window shows: the highlight
// across the window marks it.
TEST_F(PaintTest, TextCutByTheWindowEdgeCountsByItsVisiblePart) {
    Surface surface = GetWindowSurface(main);
    // At four pixels or more a letter this passes the edge: a width of 400 gives 100 letters,
    // which from 64 reach at least 464.
    const std::string longText(width / 4, 'W');
    DrawRow(surface, 0, " 9:00a", longText);
    surface.InvertRect(Rect{64, 0, width - 2, row});
    EXPECT_EQ(Rows(main), (std::vector<std::string>{"0: 9:00a", "0:" + longText + " [inverted]"}));
}

TEST_F(PaintTest, ErasingPaintClearsOnlyItsRegionAndOnePixelRegionsEraseNothing) {
    Surface surface = GetWindowSurface(main);
    DrawRow(surface, 0, "1:00p", "kept");
    DrawRow(surface, 1, "2:00p", "erased");
    QImage before = Pixels(main).copy();

    // No erase is asked for, so the region is reported but the pixels and all four runs, two in
    // each row, stay.
    InvalidateRect(main, Rect{0, 0, 1, 1}, false);
    PaintSurface onePixel = BeginPaint(main);
    EXPECT_TRUE(onePixel.HasUpdateRegion());
    EXPECT_EQ(onePixel.UpdateRect().Height(), 1);
    EndPaint(onePixel);
    EXPECT_TRUE(SamePixels(Pixels(main), before));
    EXPECT_EQ(Rows(main).size(), 4u);

    // Here the erase is asked for, and the paint carries it out: row 1 turns white and loses its
    // runs, while row 0 keeps both.
    InvalidateRect(main, Rect{0, row, width, 2 * row}, true);
    PaintSurface full = BeginPaint(main);
    EXPECT_EQ(full.UpdateRect(), (Rect{0, row, width, 2 * row}));
    EndPaint(full);
    EXPECT_EQ(Rows(main), (std::vector<std::string>{"0:1:00p", "0:kept"}));
    QImage blank(Pixels(main).width(), row, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(SamePixels(Pixels(main).copy(0, row, Pixels(main).width(), row), blank));
}

// An image erased whole needs no pixels until the next drawing, which finds only background
// around what it draws: nothing of what was drawn before the erase.
TEST_F(PaintTest, AWholeEraseLeavesTheImageBlankUntilTheNextDrawing) {
    EXPECT_TRUE(detail::Find(main)->blank);  // only erased since it was made
    Surface surface = GetWindowSurface(main);
    DrawRow(surface, 0, "1:00p", "drawn");
    EXPECT_FALSE(detail::Find(main)->blank);

    InvalidateWindow(main, true);
    EndPaint(BeginPaint(main));
    EXPECT_TRUE(detail::Find(main)->blank);
    EXPECT_TRUE(Rows(main).empty());
    // Uses the surface taken before the erase: it has to draw on the blanked image, and the
    // earlier row must not come back.
    surface.FillRect(Rect{0, 2 * row, 10, 3 * row}, Color{0, 0, 0});
    QImage expected(Pixels(main).size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    for (int y = 2 * row; y < 3 * row; ++y)
        for (int x = 0; x < 10; ++x)
            expected.setPixel(x, y, qRgb(0, 0, 0));
    EXPECT_TRUE(SamePixels(Pixels(main), expected));
}

TEST_F(PaintTest, InvertingTwiceRestoresThePixels) {
    Surface surface = GetWindowSurface(main);
    DrawRow(surface, 0, "3:00p", "Call");
    QImage before = Pixels(main).copy();
    Rect cell{0, 0, 40, row};
    surface.InvertRect(cell);
    EXPECT_FALSE(SamePixels(Pixels(main), before));
    surface.InvertRect(cell);
    EXPECT_TRUE(SamePixels(Pixels(main), before));
    surface.DrawRectangle(cell, RasterOp::Invert);
    surface.DrawRectangle(cell, RasterOp::Invert);
    EXPECT_TRUE(SamePixels(Pixels(main), before));
    surface.DrawRectangle(cell, RasterOp::Copy);
    // The right and bottom edges lie outside: with a right of 40, pixel 39 is black and pixel 40
    // keeps its colour.
    EXPECT_EQ(Pixels(main).pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixels(main).pixel(39, row - 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixels(main).pixel(40, 0) & 0xFFFFFF, before.pixel(40, 0) & 0xFFFFFF);
}

TEST_F(PaintTest, TextCarriesFontGreyAndAlignment) {
    Surface surface = GetWindowSurface(main);
    Font strike;
    strike.strikeOut = true;
    Font underline;
    underline.underline = true;
    surface.SelectFont(strike);
    surface.TextOut(0, 0, "done");
    surface.SelectFont(underline);
    surface.TextOut(100, 0, "fixed");
    surface.SelectFont(Font{});
    surface.GrayString(0, row, "10:00a");
    surface.SetTextAlign(TextAlign::Centre);
    surface.TextOut(200, 2 * row, "12:22");
    EXPECT_EQ(Rows(main), (std::vector<std::string>{"0:done [strike]", "0:fixed [underline]",
                                                    std::to_string(row) + ":10:00a [grey]",
                                                    std::to_string(2 * row) + ":12:22"}));
    TextRun centred = detail::Find(main)->text.Rows()[2].runs[0];
    // Centred text is placed around the x given, so the run starts half its width to the left of
    // 200.
    EXPECT_EQ(centred.x, 200 - surface.GetTextExtent("12:22").width / 2);
    // Grey text is drawn in the grey-text colour.
    bool sawGrey = false;
    for (int x = 0; x < 60; ++x) {
        for (int y = row; y < 2 * row; ++y) {
            // One pixel of the exact colour is enough, as the smoothed edges of letters may blend
            // with the background.
            sawGrey = sawGrey || (Pixels(main).pixel(x, y) & 0xFFFFFF) == 0x808080;
        }
    }
    EXPECT_TRUE(sawGrey);
}

TEST_F(PaintTest, MonochromeBitmapIsAndCombined) {
    Surface surface = GetWindowSurface(main);
    surface.FillRect(Rect{0, 0, 16, 2}, Color{200, 0, 0});
    // Row 0: black then white halves; row 1: all white.
    MonoBitmap bitmap{16, 2, {0x00, 0xFF, 0xFF, 0xFF}};
    // A bit of 1 keeps the colour beneath and a bit of 0 makes it black; the fill of 200, 0, 0
    // reads back as 0xC80000.
    surface.AndBitmap(Point{0, 0}, bitmap);
    EXPECT_EQ(Pixels(main).pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixels(main).pixel(8, 0) & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(Pixels(main).pixel(0, 1) & 0xFFFFFF, 0xC80000u);
    // Sixteen pixels take two bytes a row, so two rows need four; one is given.
    surface.AndBitmap(Point{0, 0}, MonoBitmap{16, 2, {0x00}});  // too short: ignored
    EXPECT_EQ(Pixels(main).pixel(0, 1) & 0xFFFFFF, 0xC80000u);

    // Hanging out of the image on every side, only its part inside is drawn.
    const MonoBitmap black{16, 2, {0x00, 0x00, 0x00, 0x00}};
    // Covers x from -8 to 7 and y from -1 to 0, so only the eight leftmost pixels of row 0 are
    // touched; column 8 and row 1 keep their colour.
    surface.AndBitmap(Point{-8, -1}, black);
    EXPECT_EQ(Pixels(main).pixel(7, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixels(main).pixel(8, 0) & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(Pixels(main).pixel(0, 1) & 0xFFFFFF, 0xC80000u);
    const Rect client = GetClientRect(main);
    // Four of the sixteen columns and one of the two rows lie inside.
    surface.AndBitmap(Point{client.right - 4, client.bottom - 1}, black);
    EXPECT_EQ(Pixels(main).pixel(client.right - 1, client.bottom - 1) & 0xFFFFFF, 0u);
}

}  // namespace
}  // namespace wsys

namespace wsys {
namespace {

TEST(Fonts, SystemFaceIsDejaVuSansAndWidthsPickTheSize) {
    QFontInfo regular(detail::ToQFont(Font{}));
    EXPECT_EQ(regular.family(), "DejaVu Sans");  // fails when fonts-dejavu-core is missing
    Font bold;
    bold.weight = 700;
    EXPECT_TRUE(QFontInfo(detail::ToQFont(bold)).bold());
    TextMetrics metrics = MeasureFont(Font{});
    EXPECT_GT(metrics.height, 0);
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    EXPECT_GE(metrics.externalLeading, 0);
    // A clock font asks for a width only: the largest size whose average width fits.
    for (int width : {5, 7, 12}) {
        Font clock;
        clock.width = width;
        clock.weight = 700;
        int average = MeasureFont(clock).averageCharWidth;
        EXPECT_LE(average, width);
        // The average may fall short of the width by two at most: for 7 it lies between 5 and 7.
        EXPECT_GE(average, width - 2);
    }
    Font wide = Font{};
    wide.height = 20;
    wide.width = 20;
    // Given a height as well, the width makes the letters wider: both fonts are 20 high, and the
    // one with a width of 0 keeps its natural average.
    EXPECT_GT(MeasureFont(wide).averageCharWidth,
              MeasureFont(Font{"System", 20, 0, 0, false, false}).averageCharWidth);
}

}  // namespace
}  // namespace wsys
