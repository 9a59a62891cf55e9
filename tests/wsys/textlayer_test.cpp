/*
 * Tests a layer that remembers drawn text as runs grouped into rows, so that what is on show can
 * be read back as text with its marks. Drawing adds runs and replaces those they cover, while
 * erasing, inverting and framing act on the runs inside a rectangle. The tests look at the result
 * through Rows().
 */
#include "wsys/textlayer.h"

#include <gtest/gtest.h>

namespace wsys {
namespace {

TextRun MakeRun(int x, int y, std::string text, int width = 30, int height = 16) {
    return TextRun{x, y, width, height, std::move(text), FontStyle::Normal, false, false, false};
}

// Gives each run as "y:text" in the layer's own order, so one comparison checks rows, order and
// content; x is not part of it.
std::vector<std::string> Texts(const TextLayer& layer) {
    std::vector<std::string> texts;
    for (const TextRow& row : layer.Rows()) {
        for (const TextRun& run : row.runs)
            texts.push_back(std::to_string(row.y) + ":" + run.text);
    }
    return texts;
}

TEST(TextLayer, RowsAreGroupedByYAndSortedByX) {
    TextLayer layer;
    layer.Draw(MakeRun(100, 16, "right"));
    layer.Draw(MakeRun(0, 16, "left"));
    layer.Draw(MakeRun(0, 0, "top"));
    EXPECT_EQ(Texts(layer), (std::vector<std::string>{"0:top", "16:left", "16:right"}));
}

TEST(TextLayer, EraseRemovesTheRunsWhoseCentreLiesInside) {
    TextLayer layer;
    // The marker's centre is at x = 10.5, inside 7..14, while "Meeting" has its centre at 86.
    // "below" starts at y = 32, where the erased rectangle ends.
    layer.Draw(MakeRun(7, 16, ">", 7));
    layer.Draw(MakeRun(56, 16, "Meeting", 60));
    layer.Draw(MakeRun(7, 32, "below", 40));
    // The marker cell 7..14 of row 16: only the marker goes.
    layer.Erase(Rect{7, 16, 14, 32});
    EXPECT_EQ(Texts(layer), (std::vector<std::string>{"16:Meeting", "32:below"}));
}

TEST(TextLayer, InvertTogglesAndTwiceRestores) {
    TextLayer layer;
    layer.Draw(MakeRun(0, 0, "time"));
    layer.Draw(MakeRun(56, 0, "title"));
    Rect descriptionColumn{56, 0, 400, 16};
    layer.Invert(descriptionColumn);
    std::vector<TextRow> rows = layer.Rows();
    EXPECT_FALSE(rows[0].runs[0].inverted);
    EXPECT_TRUE(rows[0].runs[1].inverted);
    layer.Invert(descriptionColumn);
    EXPECT_FALSE(layer.Rows()[0].runs[1].inverted);
}

// The calendar frames the day shown by inverting an outline, and takes the frame away by
// inverting it again, also on today's inverted cell.
TEST(TextLayer, AFrameMarksTheRunsInsideAndInvertingItAgainTakesItAway) {
    TextLayer layer;
    layer.Draw(MakeRun(0, 0, "4"));
    layer.Draw(MakeRun(30, 0, "5"));
    // One pixel wider and higher than the run "5", which covers 30..60 by 0..16; "4" ends at x =
    // 30 and stays outside.
    Rect fifth{30, 0, 61, 17};
    layer.Invert(fifth);
    layer.Frame(fifth, true);
    EXPECT_FALSE(layer.Rows()[0].runs[0].framed);
    EXPECT_TRUE(layer.Rows()[0].runs[1].framed);
    layer.Frame(fifth, true);
    EXPECT_FALSE(layer.Rows()[0].runs[1].framed);
    EXPECT_TRUE(layer.Rows()[0].runs[1].inverted);
    // With false the frame is set, not toggled, so a second call leaves it in place; with true, as
    // above, the second call removed it.
    layer.Frame(fifth, false);
    layer.Frame(fifth, false);
    EXPECT_TRUE(layer.Rows()[0].runs[1].framed);
}

TEST(TextLayer, NewTextReplacesTheTextItCovers) {
    TextLayer layer;
    layer.Draw(MakeRun(0, 0, "old title", 60));
    layer.Draw(MakeRun(60, 0, "neighbour", 60));  // touches, does not overlap
    // Covers 10..40 of the old title's 0..60. Partial overlap is enough to remove the old run
    // whole; no remainder is kept on either side.
    TextRun replacement = MakeRun(10, 0, "new", 30);
    replacement.font = FontStyle::Strike;
    layer.Draw(replacement);
    ASSERT_EQ(Texts(layer), (std::vector<std::string>{"0:new", "0:neighbour"}));
    EXPECT_EQ(layer.Rows()[0].runs[0].font, FontStyle::Strike);
}

}  // namespace
}  // namespace wsys
