/*
 * Prints recorded pages through Qt, either into a PDF file or to a system printer. Both back ends
 * share one painter and the page drawing, and differ in how a document starts, finishes and is
 * abandoned. Start must succeed before EmitPage, which draws one page per call; Finish then
 * completes the document, or Abandon drops it. The PDF grows in memory and reaches the disk only
 * in Finish, so a job given up earlier leaves the target file untouched.
 */
#include "wsys/printback.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>

#include "foundation/atomicfile.h"
#include "wsys/detail.h"

namespace wsys {
namespace {

constexpr int kPdfDotsPerInch = 600;
// Half an inch, which is 300 dots at the PDF resolution.
constexpr double kPdfMarginMillimetres = 12.7;

// Letter where the locale measures in inches, A4 elsewhere.
QPageLayout PdfLayout() {
    // Only the US system counts here; a locale with the UK imperial system gets A4.
    const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    const double margin = kPdfMarginMillimetres;
    return QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

// The size covers the area inside the margins, not the sheet: Letter at 600 dots per inch with
// half-inch margins gives 4500 by 6000.
PageGeometry GeometryOf(const QPageLayout& layout, int dotsPerInch) {
    const QRect area = layout.paintRectPixels(dotsPerInch);
    return PageGeometry{area.width(), area.height(), dotsPerInch};
}

// A set bit is white, the most significant bit leftmost, as QImage's Mono format has it.
QImage ToImage(const MonoBitmap& bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.BytesPerRow());
    // Copied row by row because QImage pads each scan line to a multiple of four bytes, which the
    // source rows need not do. The caller must have checked the bitmap with IsWhole, or the copy
    // could read past its bits.
    for (int row = 0; row < bitmap.height; ++row)
        std::memcpy(image.scanLine(row), &bitmap.bits[static_cast<std::size_t>(row) * rowBytes],
                    rowBytes);
    return image;
}

// Extra bytes after the last row are accepted. The product is taken in std::size_t so that large
// dimensions do not overflow an int.
bool IsWhole(const MonoBitmap& bitmap) {
    return bitmap.width > 0 && bitmap.height > 0 &&
           bitmap.bits.size() >= static_cast<std::size_t>(bitmap.BytesPerRow()) *
                                     static_cast<std::size_t>(bitmap.height);
}

void DrawText(QPainter& painter, const PrintedText& text) {
    const QFont font = detail::ToQFont(text.font);
    const QFontMetrics metrics(font);
    const QString string = detail::ToQt(text.text);
    const int natural = metrics.horizontalAdvance(string);
    painter.save();
    painter.setFont(font);
    painter.translate(text.at.x, text.at.y);
    // Text wider than its recorded width is squeezed horizontally, never stretched: a natural
    // width of 1200 in a space of 900 is scaled by 0.75. An empty string has width 0 and skips the
    // division.
    if (natural > text.width && natural > 0) painter.scale(double(text.width) / natural, 1.0);
    // The recorded position is the top left corner, while drawText wants the baseline, hence the
    // ascent.
    painter.drawText(0, metrics.ascent(), string);
    painter.restore();
}

void DrawPage(QPainter& painter, const PrintedPage& page, int dotsPerInch) {
    // Lines about 0.2 mm wide, whatever the resolution.
    painter.setPen(QPen(Qt::black, std::max(1, dotsPerInch / 128)));
    for (const PrintedLine& line : page.lines)
        painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
    for (const PrintedBitmap& picture : page.bitmaps) {
        // A bitmap with too few bits is left out and the rest of the page still prints.
        if (!IsWhole(picture.bitmap)) continue;
        const Rect& t = picture.target;
        const Rect& c = picture.clip;
        painter.save();
        // The whole picture is scaled to the target and the clip only hides parts of it; restore
        // lifts the clip before the next picture.
        painter.setClipRect(QRect(c.left, c.top, c.Width(), c.Height()));
        painter.drawImage(QRect(t.left, t.top, t.Width(), t.Height()), ToImage(picture.bitmap));
        painter.restore();
    }
    painter.setPen(Qt::black);
    for (const PrintedText& text : page.texts)
        DrawText(painter, text);
}

// A back end that paints each page onto a Qt paged device.
class PaintingBackEnd : public PrintBackEnd {
  public:
    bool EmitPage(const PrintedPage& page) override {
        // Beginning the painter already opens the first page, so newPage comes only before the
        // second and later ones. Calling it after the last page would add a blank sheet.
        if (pages_ > 0 && !Device().newPage()) return false;
        DrawPage(painter_, page, Geometry().dotsPerInch);
        ++pages_;
        return true;
    }

  protected:
    virtual QPagedPaintDevice& Device() = 0;
    QPainter painter_;

  private:
    int pages_ = 0;
};

// Made in memory and written in place of the file only when the document is complete, as the
// programs' other files are (ov::ReplaceFile): a failed job leaves the previous file, a file
// keeps its mode, and only a plain file is replaced.
class PdfFile final : public PaintingBackEnd {
  public:
    explicit PdfFile(const std::string& path) : path_(path), buffer_(&bytes_), writer_(&buffer_) {
        writer_.setResolution(kPdfDotsPerInch);
        writer_.setPageLayout(PdfLayout());
        writer_.setCreator(QStringLiteral("Orvandel"));
    }

    PageGeometry Geometry() const override {
        return GeometryOf(writer_.pageLayout(), kPdfDotsPerInch);
    }

    bool Start(const std::string& documentName) override {
        writer_.setTitle(detail::ToQt(documentName));
        // Checked before any drawing, so that a target that cannot be replaced fails the job at
        // its start.
        failure_ = ov::CheckReplaceable(path_);
        if (failure_ || !buffer_.open(QIODevice::WriteOnly)) return false;
        if (painter_.begin(&writer_)) return true;
        buffer_.close();
        return false;
    }

    bool Finish() override {
        // Ending the painter writes the rest of the PDF into the buffer, so it has to come before
        // the bytes are read.
        if (!painter_.end()) return false;
        buffer_.close();
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes_.constData());
        failure_ = ov::ReplaceFile(ov::FileReplacement{path_, std::nullopt},
                                   std::span(data, static_cast<std::size_t>(bytes_.size())));
        bytes_.clear();
        return !failure_;
    }

    void Abandon() override {
        // The painter may be inactive here, as when Start failed, and is ended only if it is
        // running.
        if (painter_.isActive()) painter_.end();
        buffer_.close();
        bytes_.clear();
    }

    // A used-up disk quota (EDQUOT) counts as a full disk too. Failures of the painter or the
    // buffer record nothing in failure_, so they give false here and an empty FailureCause.
    bool OutOfDiskSpace() const override {
        if (!failure_) return false;
        return failure_->problem == ov::ReplaceProblem::ShortWrite || failure_->error == ENOSPC ||
               failure_->error == EDQUOT;
    }

    std::string FailureCause() const override {
        return failure_ ? ov::DescribeFailure(*failure_) : std::string();
    }

  private:
    QPagedPaintDevice& Device() override { return writer_; }

    std::string path_;
    // The order of these members matters: the writer writes to the buffer and the buffer to the
    // bytes, so each is built after, and destroyed before, what it uses.
    QByteArray bytes_;
    QBuffer buffer_;
    QPdfWriter writer_;
    std::optional<ov::ReplaceFailure> failure_;
};

class SystemPrinter final : public PaintingBackEnd {
  public:
    explicit SystemPrinter(const QPrinterInfo& info) : printer_(info, QPrinter::HighResolution) {
        // Puts the painter's origin at the corner of the printable area, in line with the size
        // GeometryOf reports.
        printer_.setFullPage(false);
    }

    PageGeometry Geometry() const override {
        return GeometryOf(printer_.pageLayout(), printer_.resolution());
    }

    bool Start(const std::string& documentName) override {
        printer_.setDocName(detail::ToQt(documentName));
        return painter_.begin(&printer_);
    }

    // The printer's state is read after the painter has ended, so that an error while closing the
    // job is seen too.
    bool Finish() override { return painter_.end() && printer_.printerState() != QPrinter::Error; }

    void Abandon() override {
        if (!painter_.isActive()) return;
        // Aborted while the painter is still active, since ending it first would complete the job.
        printer_.abort();
        painter_.end();
    }

  private:
    QPagedPaintDevice& Device() override { return printer_; }

    QPrinter printer_;
};

}  // namespace

namespace detail {

std::unique_ptr<PrintBackEnd> PdfBackEnd(const std::string& path) {
    return std::make_unique<PdfFile>(path);
}

std::unique_ptr<PrintBackEnd> SystemPrinterBackEnd(const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    // No printer has this name; the caller gets a null pointer and must check for it.
    if (info.isNull()) return nullptr;
    return std::make_unique<SystemPrinter>(info);
}

}  // namespace detail
}  // namespace wsys
