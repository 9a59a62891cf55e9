#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wsys/types.h"

// Drawing into a window's retained image. Every text drawn is also recorded in the window's
// text layer, and erase and invert update that layer, so the two stay in step.
namespace wsys {

// A logical font. The face "System" (or an empty face) is DejaVu Sans. Height and width are
// in pixels, 0 for the default; a width alone picks the size whose average character width
// it is. Weights of 600 and more are bold.
struct Font {
    std::string face = "System";
    int height = 0;
    int width = 0;
    int weight = 0;
    bool strikeOut = false;
    bool underline = false;
};

struct TextMetrics {
    int height = 0;  // character cell height: ascent + descent
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
};

TextMetrics MeasureFont(const Font& font);
Size MeasureText(const Font& font, std::string_view text);

// Where a text that is too wide for its room gives way to an ellipsis.
enum class Elide { End, Start };
// The text as it fits `width` pixels in the font: itself when it fits, else as much of it as
// fits with an ellipsis ("\x85") in place of the rest, at its end or at its start.
std::string ElideText(const Font& font, const std::string& text, int width,
                      Elide where = Elide::End);

enum class BackgroundMode { Transparent, Opaque };
enum class TextAlign { Left, Centre };  // text always hangs from its top
enum class RasterOp { Copy, Invert };

// A monochrome bitmap: rows of bytes, most significant bit leftmost, each row padded to whole
// bytes. A set bit is white.
struct MonoBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;
    int BytesPerRow() const { return (width + 7) / 8; }
};

class Surface {
  public:
    explicit Surface(WindowHandle window) : window_(window) {}
    WindowHandle Window() const { return window_; }

    // Each setter returns the previous value.
    Font SelectFont(const Font& font);
    Color SetTextColor(Color color);
    Color SetBkColor(Color color);
    BackgroundMode SetBkMode(BackgroundMode mode);
    TextAlign SetTextAlign(TextAlign align);

    TextMetrics GetTextMetrics() const { return MeasureFont(font_); }
    Size GetTextExtent(std::string_view text) const { return MeasureText(font_, text); }

    // Text at (x, y): y is the top of the character cell, x its left edge (or its centre).
    void TextOut(int x, int y, std::string_view text);
    // The text drawn greyed, in the system grey-text colour.
    void GrayString(int x, int y, std::string_view text);
    // One line of text centred both ways in the rectangle.
    void DrawTextCentred(const Rect& rect, std::string_view text);

    void FillRect(const Rect& rect, Color color);
    void InvertRect(const Rect& rect);
    // A one-pixel outline just inside the rectangle, in the text colour or inverting.
    void DrawRectangle(const Rect& rect, RasterOp op);
    void DrawLine(Point from, Point to);
    // Combines the bitmap with the image by AND: black bits darken, white bits keep.
    void AndBitmap(Point at, const MonoBitmap& bitmap);

  private:
    void DrawRun(int x, int y, std::string_view text, Color color, bool grey);

    WindowHandle window_;
    Font font_;
    Color textColor_ = GetSysColor(SystemColor::WindowText);
    Color bkColor_ = GetSysColor(SystemColor::WindowBackground);
    BackgroundMode bkMode_ = BackgroundMode::Opaque;
    TextAlign align_ = TextAlign::Left;
};

}  // namespace wsys
