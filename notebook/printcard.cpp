#include "notebook/printcard.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "notebook/program.h"
#include "wsys/edit.h"

namespace ovnb {
namespace {

constexpr std::size_t kTabStop = 8;

// The printer's font has a fixed pitch: tabs become blanks to the next stop, as wide as the
// page window's stops.
std::string WithoutTabs(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (c != '\t') {
            out += c;
            continue;
        }
        out.append(kTabStop - out.size() % kTabStop, ' ');
    }
    return out;
}

// The picture's rows, each padded to whole 16-bit words, as the surface's byte-padded rows.
wsys::MonoBitmap ToBitmap(const PagePicture& picture) {
    wsys::MonoBitmap bitmap;
    bitmap.width = picture.width;
    bitmap.height = picture.height;
    const std::size_t from = PictureRowBytes(picture.width);
    const std::size_t to = static_cast<std::size_t>(bitmap.BytesPerRow());
    bitmap.bits.resize(to * picture.height);
    for (std::size_t row = 0; row < picture.height; ++row)
        std::memcpy(&bitmap.bits[row * to], picture.image.data() + row * from, to);
    return bitmap;
}

// A page-window distance in printer units: pixels of the display's character cell to the
// printer's, in wide integers (the old 16-bit products overflowed at printer resolutions).
int Scaled(int pixels, int printerUnit, int displayUnit) {
    return static_cast<int>(static_cast<long long>(pixels) * printerUnit /
                            std::max(1, displayUnit));
}

void PrintPicture(wsys::PrinterSurface& printer, const CardMetrics& card, int y0,
                  const PagePicture& picture) {
    const int top = y0 + card.lineHeight + 4;
    const wsys::Rect clip{1, top, card.width - 1, y0 + card.height - 1};
    const int left = Scaled(picture.left, card.charWidth, Program().Metrics.charWidth);
    const int y = top + Scaled(picture.top, card.lineHeight, Program().Metrics.lineHeight);
    const wsys::Rect target{
        left, y, left + Scaled(picture.width, card.charWidth, Program().Metrics.charWidth),
        y + Scaled(picture.height, card.lineHeight, Program().Metrics.lineHeight)};
    printer.StretchBitmap(ToBitmap(picture), target, clip);
}

void PrintFrame(wsys::PrinterSurface& printer, const CardMetrics& card, int y0) {
    const int left = 0, right = card.width - 1;
    const int top = y0 + card.lineHeight + 1, bottom = y0 + card.height + 1;
    printer.DrawLine(wsys::Point{left, top}, wsys::Point{right, top});
    printer.DrawLine(wsys::Point{right, top}, wsys::Point{right, bottom});
    printer.DrawLine(wsys::Point{right, bottom}, wsys::Point{left, bottom});
    printer.DrawLine(wsys::Point{left, bottom}, wsys::Point{left, top});
}

CardMetrics MeasureCard(const wsys::PrinterSurface& printer, int charsPerLine, int visibleLines) {
    const wsys::TextMetrics font = printer.GetTextMetrics();
    CardMetrics card;
    card.lineHeight = std::max(1, font.height + font.externalLeading);
    card.leading = font.externalLeading;
    card.charWidth = std::max(1, font.averageCharWidth);
    card.width = charsPerLine * card.charWidth + 2;
    card.height = visibleLines * card.lineHeight + card.lineHeight + 5;
    return card;
}

}  // namespace

CardMetrics FitCards(wsys::PrinterSurface& printer, int charsPerLine, int visibleLines) {
    wsys::Font font = printer.PrinterFont();
    printer.SelectFont(font);
    CardMetrics card = MeasureCard(printer, charsPerLine, visibleLines);
    const int pageWidth = printer.Page().width;
    while (card.width > pageWidth && font.height > 1) {
        font.height = std::max(1, std::min(font.height - 1, font.height * pageWidth / card.width));
        printer.SelectFont(font);
        card = MeasureCard(printer, charsPerLine, visibleLines);
    }
    return card;
}

void PrintCard(wsys::PrinterSurface& printer, const CardMetrics& card, int y,
               const PageEntry& entry, const PagePicture* picture, wsys::WindowHandle text,
               int visibleLines) {
    printer.TextOut(card.charWidth, y + card.leading / 2 + 1, std::string(TitleOf(entry)));
    if (picture != nullptr && picture->HasImage()) PrintPicture(printer, card, y, *picture);
    // A line that is wider in the printer's font than in the page window's is condensed to
    // stay inside the frame.
    const int firstLine = y + card.leading / 2 + card.lineHeight + 4;
    for (int i = 0; i < visibleLines; ++i) {
        printer.TextOut(card.charWidth, firstLine + i * card.lineHeight,
                        WithoutTabs(wsys::EditGetLine(text, i)), card.width - 1);
    }
    PrintFrame(printer, card, y);
}

}  // namespace ovnb
