/*
 * Moves text and pictures between Qt's clipboard and the forms the programs use. It keeps no copy
 * of its own, so each call asks the clipboard afresh. Text is converted between character sets by
 * the detail helpers, with its line ends changed after that on the way in and before it on the way
 * out. Pictures come in as ARGB pixels reduced to one bit each and go out as two-colour images.
 */
#include "wsys/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>

#include "wsys/detail.h"

namespace wsys {
namespace {

// Qt's clipboard needs the application object. Without one this gives null, which readers take as
// an empty clipboard and writers as nothing to do.
QClipboard* Board() {
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

const QMimeData* Offered() {
    QClipboard* board = Board();
    return board != nullptr ? board->mimeData() : nullptr;
}

// The desktop's line ends, "\n", "\r\n" or a lone "\r", become "\r\n"; a zero byte would end
// the text early wherever the programs keep it, so it goes.
std::string WithProgramLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // The "\n" of a pair is skipped here so that it doesn't count as a second line end:
            // "a\r\n\rb" becomes "a\r\n\r\nb".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c != '\0') {
            out += c;
        }
    }
    return out;
}

std::string WithDesktopLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped; a lone "\r" stays in the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

QImage ClipboardImage() {
    const QMimeData* offered = Offered();
    if (offered == nullptr || !offered->hasImage()) return QImage();
    return qvariant_cast<QImage>(offered->imageData());
}

// A pixel shows white when, laid over the white background, it is white: white itself, or
// transparent enough to let the white through unchanged.
bool ShowsWhite(QRgb pixel) {
    const int alpha = qAlpha(pixel);
    // How far the channel falls below 255 once blended over white, rounded to nearest. For channel
    // 254, alpha 127 gives 254 / 255 = 0, still white, but alpha 128 gives 255 / 255 = 1, no
    // longer white.
    auto darkening = [alpha](int channel) { return ((255 - channel) * alpha + 127) / 255; };
    return darkening(qRed(pixel)) == 0 && darkening(qGreen(pixel)) == 0 &&
           darkening(qBlue(pixel)) == 0;
}

}  // namespace

bool ClipboardHasText() {
    const QMimeData* offered = Offered();
    return offered != nullptr && offered->hasText() && !offered->text().isEmpty();
}

bool ClipboardHasBitmap() {
    const QMimeData* offered = Offered();
    return offered != nullptr && offered->hasImage();
}

std::optional<std::string> GetClipboardText() {
    if (!ClipboardHasText()) return std::nullopt;
    std::string text = WithProgramLineEnds(detail::FromQt(Offered()->text()));
    // Checked again because a text of nothing but zero bytes passes ClipboardHasText and is empty
    // after the conversion.
    return text.empty() ? std::nullopt : std::optional(text);
}

void SetClipboardText(std::string_view text) {
    if (QClipboard* board = Board()) board->setText(detail::ToQt(WithDesktopLineEnds(text)));
}

std::optional<Size> ClipboardBitmapSize() {
    QImage image = ClipboardImage();
    if (image.isNull()) return std::nullopt;
    return Size{image.width(), image.height()};
}

std::optional<MonoBitmap> CopyClipboardToMonochrome() {
    // One fixed format lets the loop below read each row as QRgb values. Converting a null image
    // gives a null image, so the check that follows also covers a clipboard without a picture.
    QImage image = ClipboardImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return std::nullopt;
    MonoBitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    try {
        bitmap.bits.assign(static_cast<std::size_t>(bitmap.BytesPerRow()) *
                               static_cast<std::size_t>(bitmap.height),
                           0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    for (int y = 0; y < bitmap.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = bitmap.bits.data() + static_cast<std::size_t>(y) * bitmap.BytesPerRow();
        for (int x = 0; x < bitmap.width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Black pixels need
            // no write, as the bits start at zero.
            if (ShowsWhite(row[x])) out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return bitmap;
}

bool SetClipboardBitmap(const MonoBitmap& bitmap) {
    QClipboard* board = Board();
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.BytesPerRow());
    // The size check must come before the copy, which reads rowBytes for every row from the
    // bitmap's bits.
    if (board == nullptr || bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.bits.size() < rowBytes * static_cast<std::size_t>(bitmap.height)) {
        return false;
    }
    QImage image(bitmap.width, bitmap.height, QImage::Format_Mono);
    if (image.isNull()) return false;
    // A set bit is white: index 1 of the image's two colours.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Copied row by row because QImage pads its scan lines to 32 bits, which the bitmap's rows
    // need not match.
    for (int y = 0; y < bitmap.height; ++y) {
        std::memcpy(image.scanLine(y), bitmap.bits.data() + static_cast<std::size_t>(y) * rowBytes,
                    rowBytes);
    }
    board->setImage(image);
    return true;
}

void EmptyClipboard() {
    if (QClipboard* board = Board()) board->clear();
}

}  // namespace wsys
