/*
 * Draws text, rectangles, lines and bitmaps into a window's client image and, for text and
 * rectangles, keeps the window's record of text runs in step with the pixels. The drawing methods
 * look the window up by handle on each call, do nothing when it or its image is absent, and report
 * a change through ContentsChanged. Measuring and text drawing share ToQFont and TextWidth, so a
 * text is placed by the same width its caller measured. The selected font, colours, background
 * mode and alignment stay in the Surface between calls. Texts remain Windows-1252 bytes until Qt
 * needs them.
 */
#include "wsys/surface.h"

#include "foundation/charset.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "wsys/detail.h"

namespace wsys {
namespace {

// The pixel size of the "System" face when a font asks for the default.
constexpr int kDefaultPixelSize = 13;

QColor ToQColor(Color c) {
    return QColor(c.red, c.green, c.blue);
}

QString Family(const std::string& face) {
    return face.empty() || face == "System" ? QStringLiteral("DejaVu Sans") : detail::ToQt(face);
}

// Two weights are told apart: 600 and above is bold, so 700 draws bold and 500 normal.
QFont::Weight WeightOf(const Font& font) {
    return font.weight >= 600 ? QFont::Bold : QFont::Normal;
}

// The width of a text in a font. Measuring shapes the text, which costs as much as drawing
// it, and the windows draw the same texts again and again (the times of day, the titles):
// each width is measured once.
int TextWidth(const Font& font, const QFontMetrics& metrics, std::string_view text) {
    // The metrics must belong to the same font, because the key is built from the font alone.
    static std::unordered_map<std::string, int> widths;
    constexpr std::size_t kKept = 4096;
    std::string key = font.face;
    // The separator keeps neighbouring numbers apart: height 1 with width 23 would otherwise give
    // the same key as height 12 with width 3.
    for (int number : {font.height, font.width, font.weight})
        key += '\x1F' + std::to_string(number);
    key += font.strikeOut ? "\x1Fs" : "\x1F";
    key += font.underline ? "u\x1F" : "\x1F";
    key += text;
    if (auto known = widths.find(key); known != widths.end()) return known->second;
    // A full cache is dropped whole, which keeps it bounded without tracking which widths are
    // still in use.
    if (widths.size() >= kKept) widths.clear();
    const int width = metrics.horizontalAdvance(detail::ToQt(text));
    widths.emplace(std::move(key), width);
    return width;
}

// No stretch is set here, so this is the natural width that ToQFont compares a requested width
// with.
int AverageWidthAt(const QString& family, QFont::Weight weight, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return QFontMetrics(font).averageCharWidth();
}

// The largest pixel size whose average character width does not exceed `width`.
int PixelSizeForWidth(const QString& family, QFont::Weight weight, int width) {
    static std::map<std::tuple<QString, QFont::Weight, int>, int> known;
    auto key = std::make_tuple(family, weight, width);
    if (auto found = known.find(key); found != known.end()) return found->second;
    // A first guess by proportion from the width at 100 pixels: for a width of 7 and an average of
    // 55 there, 700 / 55 gives 12. Widths are rounded and do not grow quite evenly, so the two
    // loops then step down or up to the exact size. The result is at least 1, even if that is
    // still too wide.
    int size = std::max(1, width * 100 / std::max(1, AverageWidthAt(family, weight, 100)));
    while (size > 1 && AverageWidthAt(family, weight, size) > width) {
        --size;
    }
    while (AverageWidthAt(family, weight, size + 1) <= width) {
        ++size;
    }
    known[key] = size;
    return size;
}

// The record takes one style per run, so a font with both attributes counts as struck out, though
// it is drawn with both.
FontStyle StyleOf(const Font& font) {
    if (font.strikeOut) return FontStyle::Strike;
    if (font.underline) return FontStyle::Underline;
    return FontStyle::Normal;
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

namespace detail {

// The programs keep their texts in Windows-1252, as their data files store them.
QString ToQt(std::string_view text) {
    return QString::fromStdString(ov::Windows1252ToUtf8(text));
}

std::string FromQt(const QString& text) {
    return ov::Utf8ToWindows1252(text.toStdString());
}

// The sign of the height is ignored: -13 and 13 give the same size. With height 0 the width
// chooses the size, and with both 0 the default size applies.
QFont ToQFont(const Font& font) {
    QString family = Family(font.face);
    QFont qfont(family);
    int height = std::abs(font.height);
    if (height == 0) {
        height = font.width > 0 ? PixelSizeForWidth(family, WeightOf(font), font.width)
                                : kDefaultPixelSize;
    }
    qfont.setPixelSize(height);
    // With both dimensions given, the height sets the size and the glyphs are stretched in percent
    // to reach the width: 6 wanted where 8 is natural gives 75. The clamp keeps to the range Qt
    // accepts. With height 0 the size already follows from the width.
    if (font.height != 0 && font.width > 0) {
        int natural = std::max(1, AverageWidthAt(family, WeightOf(font), height));
        qfont.setStretch(std::clamp(font.width * 100 / natural, 1, 4000));
    }
    qfont.setWeight(WeightOf(font));
    qfont.setStrikeOut(font.strikeOut);
    qfont.setUnderline(font.underline);
    return qfont;
}

}  // namespace detail

// The colours are fixed and do not follow the desktop's theme.
Color GetSysColor(SystemColor which) {
    switch (which) {
        case SystemColor::WindowBackground:
            return Color{255, 255, 255};
        case SystemColor::WindowText:
            return Color{0, 0, 0};
        case SystemColor::GrayText:
            return Color{128, 128, 128};
        case SystemColor::CaptionBackground:
            return Color{0, 0, 128};
        case SystemColor::CaptionText:
            return Color{255, 255, 255};
        case SystemColor::AppWorkspace:
            return Color{192, 192, 192};
    }
    return Color{};
}

TextMetrics MeasureFont(const Font& font) {
    QFontMetrics metrics(detail::ToQFont(font));
    return TextMetrics{metrics.height(), metrics.ascent(), metrics.descent(),
                       std::max(0, metrics.leading()), metrics.averageCharWidth()};
}

// The height is that of a line in the font, whatever the text holds, so an empty text has width 0
// but still a height.
Size MeasureText(const Font& font, std::string_view text) {
    QFontMetrics metrics(detail::ToQFont(font));
    return Size{TextWidth(font, metrics, text), metrics.height()};
}

// A text that fits comes back unchanged. When not even one character fits beside the ellipsis, the
// ellipsis alone is returned, even if it is wider than `width`. Cutting at any byte is sound
// because each character is one byte.
std::string ElideText(const Font& font, const std::string& text, int width, Elide where) {
    static constexpr std::string_view kEllipsis = "\x85";  // "…" in Windows-1252
    if (MeasureText(font, text).width <= width) return text;
    // The longest part that fits beside the ellipsis, found by halving.
    std::size_t low = 0, high = text.size();
    auto shown = [&](std::size_t kept) {
        return where == Elide::End ? text.substr(0, kept) + std::string(kEllipsis)
                                   : std::string(kEllipsis) + text.substr(text.size() - kept);
    };
    while (low < high) {
        // Rounding up makes each step advance: with low 3 and high 4 the middle is 4. Rounded down
        // it would be 3, and low would stay there for ever when that fits.
        const std::size_t middle = (low + high + 1) / 2;
        if (MeasureText(font, shown(middle)).width <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return shown(low);
}

// This and the setters below return the previous value, so that a caller can put it back
// afterwards.
Font Surface::SelectFont(const Font& font) {
    return std::exchange(font_, font);
}
Color Surface::SetTextColor(Color color) {
    return std::exchange(textColor_, color);
}
Color Surface::SetBkColor(Color color) {
    return std::exchange(bkColor_, color);
}
BackgroundMode Surface::SetBkMode(BackgroundMode mode) {
    return std::exchange(bkMode_, mode);
}
TextAlign Surface::SetTextAlign(TextAlign align) {
    return std::exchange(align_, align);
}

// `grey` only marks the run in the record; the colour drawn is the one passed in.
void Surface::DrawRun(int x, int y, std::string_view text, Color color, bool grey) {
    detail::WindowData* w = detail::Find(window_);
    if (w == nullptr || text.empty()) return;
    // Blanks drawn transparently change no pixel, so they change no text either.
    if (bkMode_ == BackgroundMode::Transparent && IsBlank(text)) return;
    QImage* image = detail::ClientPixels(*w);
    if (image == nullptr) return;
    QFont qfont = detail::ToQFont(font_);
    QFontMetrics metrics(qfont);
    QString string = detail::ToQt(text);
    int width = TextWidth(font_, metrics, text);
    // When centred, x is the middle of the text: x 100 and width 31 start it at 85.
    int left = align_ == TextAlign::Centre ? x - width / 2 : x;
    QPainter painter(image);
    if (bkMode_ == BackgroundMode::Opaque) {
        painter.fillRect(QRect(left, y, width, metrics.height()), ToQColor(bkColor_));
    }
    painter.setFont(qfont);
    painter.setPen(ToQColor(color));
    // Qt places text by its baseline while y is the top of the line, hence the ascent.
    painter.drawText(left, y + metrics.ascent(), string);
    // The run counts by the part the window shows, so that what covers that part covers it.
    const int shownWidth = std::clamp(w->client.width - left, 0, width);
    // The whole text is recorded even when its width is cut: in a client area 200 wide, a text 50
    // wide starting at 180 gets a width of 20, and one starting past the edge gets 0.
    w->text.Draw(TextRun{left, y, shownWidth, metrics.height(), std::string(text), StyleOf(font_),
                         grey, false, false});
    detail::ContentsChanged(*w);
}

void Surface::TextOut(int x, int y, std::string_view text) {
    DrawRun(x, y, text, textColor_, false);
}

void Surface::GrayString(int x, int y, std::string_view text) {
    DrawRun(x, y, text, GetSysColor(SystemColor::GrayText), true);
}

// The position is worked out here as a left edge, so the alignment is set to Left for the call;
// Centre would shift the text by half its width again. A text larger than the rectangle sticks out
// equally on both sides, as nothing clips it.
void Surface::DrawTextCentred(const Rect& rect, std::string_view text) {
    Size extent = GetTextExtent(text);
    TextAlign align = SetTextAlign(TextAlign::Left);
    DrawRun(rect.left + (rect.Width() - extent.width) / 2,
            rect.top + (rect.Height() - extent.height) / 2, text, textColor_, false);
    SetTextAlign(align);
}

void Surface::FillRect(const Rect& rect, Color color) {
    detail::WindowData* w = detail::Find(window_);
    QImage* image = w != nullptr && !rect.IsEmpty() ? detail::ClientPixels(*w) : nullptr;
    if (image == nullptr) return;
    QPainter painter(image);
    painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
    // The record is told of the fill too, or it would still list text that has been painted over.
    w->text.Erase(rect);
    detail::ContentsChanged(*w);
}

void Surface::InvertRect(const Rect& rect) {
    detail::WindowData* w = detail::Find(window_);
    QImage* image = w != nullptr && !rect.IsEmpty() ? detail::ClientPixels(*w) : nullptr;
    if (image == nullptr) return;
    QPainter painter(image);
    // This mode flips the pixels already there and ignores the brush colour, so inverting the same
    // rectangle twice restores it.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::black);
    w->text.Invert(rect);
    detail::ContentsChanged(*w);
}

void Surface::DrawRectangle(const Rect& rect, RasterOp op) {
    detail::WindowData* w = detail::Find(window_);
    QImage* image = w != nullptr && !rect.IsEmpty() ? detail::ClientPixels(*w) : nullptr;
    if (image == nullptr) return;
    QPainter painter(image);
    if (op == RasterOp::Invert) painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    QPen pen(ToQColor(textColor_));
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt draws an outline one pixel beyond the rectangle's width and height; the adjustment keeps
    // it inside, so a width of 10 covers columns 0 to 9.
    painter.drawRect(
        QRect(rect.left, rect.top, rect.Width(), rect.Height()).adjusted(0, 0, -1, -1));
    w->text.Frame(rect, op == RasterOp::Invert);
    detail::ContentsChanged(*w);
}

// Unlike the rectangle methods, this leaves the text record as it is.
void Surface::DrawLine(Point from, Point to) {
    detail::WindowData* w = detail::Find(window_);
    QImage* image = w != nullptr ? detail::ClientPixels(*w) : nullptr;
    if (image == nullptr) return;
    QPainter painter(image);
    QPen pen(ToQColor(textColor_));
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLine(from.x, from.y, to.x, to.y);
    detail::ContentsChanged(*w);
}

void Surface::AndBitmap(Point at, const MonoBitmap& bitmap) {
    detail::WindowData* w = detail::Find(window_);
    QImage* client = w != nullptr ? detail::ClientPixels(*w) : nullptr;
    if (client == nullptr) return;
    QImage& image = *client;
    int rowBytes = bitmap.BytesPerRow();
    // The bits must cover all rows before any is read, since the loops below index them without
    // further checks.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.bits.size() <
            static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(bitmap.height)) {
        return;
    }
    // Only the part of the bitmap inside the image is looked at.
    const int firstRow = std::max(0, -at.y),
              lastRow = std::min(bitmap.height, image.height() - at.y);
    // A bitmap placed at x -3 starts with its column 3. One wholly outside the image leaves the
    // range empty, and the loops do not run.
    const int firstColumn = std::max(0, -at.x);
    const int lastColumn = std::min(bitmap.width, image.width() - at.x);
    for (int row = firstRow; row < lastRow; ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(at.y + row));
        const std::uint8_t* bits = bitmap.bits.data() + static_cast<std::size_t>(row) * rowBytes;
        for (int column = firstColumn; column < lastColumn; ++column) {
            // The leftmost pixel is the highest bit of a byte: column 10 is tested in byte 1 with
            // mask 0x20. A 0 bit turns the pixel black and a 1 bit leaves it alone.
            if ((bits[column / 8] & (0x80 >> (column % 8))) == 0)
                pixels[at.x + column] = qRgb(0, 0, 0);
        }
    }
    detail::ContentsChanged(*w);
}

}  // namespace wsys
