/*
 * Checks how text and monochrome bitmaps cross between the wsys clipboard functions and the
 * desktop's clipboard, then how the edit control's cut, copy and paste keys use them. Most tests
 * write on one side and read on the other through Board(), so that two conversions with matching
 * mistakes cannot cancel out. The clipboard is shared by the whole process, so the fixture empties
 * it before and after each test.
 */
#include "wsys/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "tests/wsys/fixture.h"
#include "wsys/detail.h"
#include "wsys/edit.h"

namespace wsys {
namespace {

// The desktop's clipboard as another program sees it: on the offscreen platform, the one of
// this process.
QClipboard& Board() {
    // Qt owns the clipboard object, so callers get a reference and must not delete it.
    return *QGuiApplication::clipboard();
}

// A bitmap's pixels as rows of '#' (black) and '.' (white).
std::vector<std::string> Pixels(const MonoBitmap& bitmap) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.height; ++y) {
        std::string row;
        for (int x = 0; x < bitmap.width; ++x) {
            // Rows take whole bytes and the highest bit is the leftmost pixel. In a bitmap 17
            // wide, with 3 bytes a row, pixel (16, 1) is byte 1 * 3 + 2 = 5, mask 0x80.
            std::uint8_t byte =
                bitmap.bits[static_cast<std::size_t>(y * bitmap.BytesPerRow() + x / 8)];
            row += (byte & (0x80 >> (x % 8))) != 0 ? '.' : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

class ClipboardTest : public test::WindowTest {
  protected:
    void SetUp() override { Board().clear(); }
    void TearDown() override { Board().clear(); }
};

TEST_F(ClipboardTest, TextsGoOutWithTheDesktopsLineEndsAndComeInWithTheProgramsOwn) {
    // The program's text has one byte per character: 0xEB is ë and 0x80 is the euro sign, as in
    // Windows-1252.
    SetClipboardText("Zo\xEB\r\n\x80 5");
    EXPECT_EQ(Board().text(), QString::fromUtf8("Zoë\n€ 5"));

    Board().setText(QString::fromUtf8("one\ntwo\r\nthree\rfour → five"));
    // All three kinds of line end become \r\n, and the one that already was \r\n is not doubled.
    EXPECT_EQ(GetClipboardText(), "one\r\ntwo\r\nthree\r\nfour ? five")
        << "a character outside the set comes in as '?'";
    // The length is passed because fromUtf8 would otherwise stop at the zero byte.
    Board().setText(QString::fromUtf8("a\0b", 3));
    EXPECT_EQ(GetClipboardText(), "ab") << "a zero byte would end the text early";
    Board().setText(QString());
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_EQ(GetClipboardText(), std::nullopt);
}

TEST_F(ClipboardTest, APictureOfAnyKindComesInMonochromeWithOnlyItsBackgroundWhite) {
    QImage image(5, 2, QImage::Format_ARGB32);
    const QRgb colours[] = {
        qRgba(255, 255, 255, 255),  // the background
        qRgba(0, 0, 0, 0),          // transparent: the background shows through
        qRgba(255, 0, 0, 255),      // any colour
        qRgba(254, 255, 255, 255),  // even a colour next to white
        qRgba(0, 0, 0, 128),        // half transparent black shows grey
    };
    for (int x = 0; x < 5; ++x) {
        image.setPixel(x, 0, colours[x]);
        image.setPixel(x, 1, colours[4 - x]);
    }
    Board().setImage(image);
    ASSERT_TRUE(ClipboardHasBitmap());
    EXPECT_EQ(ClipboardBitmapSize(), (std::optional<Size>{Size{5, 2}}));
    std::optional<MonoBitmap> mono = CopyClipboardToMonochrome();
    ASSERT_TRUE(mono);
    // The first row gives white for the background and the transparent pixel, black for the other
    // three. The second row holds the same colours backwards, so swapped rows or mirrored pixels
    // would show.
    EXPECT_EQ(Pixels(*mono), (std::vector<std::string>{"..###", "###.."}));

    Board().clear();
    EXPECT_FALSE(ClipboardHasBitmap());
    EXPECT_EQ(CopyClipboardToMonochrome(), std::nullopt);
}

TEST_F(ClipboardTest, AMonochromeBitmapGoesOutAsAnImageAndComesBackTheSame) {
    // 17 pixels: a row of three bytes, the last one holding one pixel.
    MonoBitmap bitmap{17, 3, {0x0F, 0xFF, 0x80, 0xFF, 0xFF, 0x00, 0xAA, 0x55, 0x80}};
    ASSERT_TRUE(SetClipboardBitmap(bitmap));
    // A fixed format makes the pixel values comparable whatever format the clipboard hands back;
    // the masks below drop the alpha byte.
    QImage shown = Board().image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(17, 3));
    // Row 0 is 0F FF 80: pixels 0 to 3 are black, the rest white. Row 1 is FF FF 00: only pixel 16
    // is black.
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shown.pixel(4, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(16, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(16, 1) & 0xFFFFFF, 0x000000u);
    std::optional<MonoBitmap> back = CopyClipboardToMonochrome();
    ASSERT_TRUE(back);
    // Compared as pixels, not bytes, so the seven unused bits that end each row do not count.
    EXPECT_EQ(Pixels(*back), Pixels(bitmap));
    EXPECT_EQ(ClipboardHasText(), false) << "the picture took the text's place";
}

class EditClipboardTest : public ClipboardTest {
  protected:
    void SetUp() override {
        // The override replaces the base version, so the clearing of the clipboard has to be
        // called for here.
        ClipboardTest::SetUp();
        main = MakeTopLevel();
        CreateParams params;
        params.className = kEditClass;
        params.parent = main;
        params.childId = 200;
        params.rect = Rect{8, 8, 208, 80};
        params.visible = true;
        edit = CreateWindow(params);
        SetFocus(edit);
        ProcessUntilIdle();
    }

    void Press(const char* key) {
        // The key must be a name that ParseKeyName knows, since its result is dereferenced at
        // once.
        detail::PressKey(detail::Find(edit)->view, *ParseKeyName(key));
        ProcessUntilIdle();
    }

    WindowHandle main = 0;
    WindowHandle edit = 0;
};

TEST_F(EditClipboardTest, ShiftDeleteCutsControlInsertCopiesShiftInsertPastes) {
    EditSetText(edit, "first\r\nsecond");
    // Seven characters: the five of "first" and both halves of the line break.
    EditSetSelection(edit, Selection{0, 7});
    Press("Ctrl+Insert");
    EXPECT_EQ(Board().text(), "first\n");
    Press("Shift+Delete");
    EXPECT_EQ(EditGetText(edit), "second");
    // Moves the caret behind "second", so that the paste lands at the end.
    Press("End");
    Press("Shift+Insert");
    EXPECT_EQ(EditGetText(edit), "secondfirst\r\n");
    EXPECT_TRUE(EditGetModify(edit));
    EditUndo(edit);
    EXPECT_EQ(EditGetText(edit), "second") << "a paste is one change";
    EXPECT_EQ(GetWindowCursor(edit), Cursor::IBeam);
}

TEST_F(EditClipboardTest, APasteTakesWhatTheLimitLetsInAndBeeps) {
    int beeps = 0;
    SetBeepListener([&] { ++beeps; });
    EditLimitText(edit, 7);
    EditSetText(edit, "abcd");
    EditSetSelection(edit, Selection{4, 4});
    Board().setText("12\n34");
    EXPECT_TRUE(EditPaste(edit));
    // "abcd" and "12" make 6 of the 7 allowed. The line break needs two more, so it stays out, and
    // so does the "34" after it, though one place is free. The paste still counts as done.
    EXPECT_EQ(EditGetText(edit), "abcd12") << "a line break that does not fit stays out whole";
    EXPECT_EQ(beeps, 1);
    Board().clear();
    EXPECT_FALSE(EditPaste(edit)) << "nothing to paste";
    EXPECT_EQ(EditGetText(edit), "abcd12");
}

}  // namespace
}  // namespace wsys
