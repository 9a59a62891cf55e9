/*
 * Paints laid-out pages onto a Qt paged device, either a PDF file or a system printer, with shared
 * drawing code and separate handling of the job's start and end. Geometry gives the page size in
 * device pixels; then come Start, EmitPage for each page in order, and Finish or, to give up,
 * Abandon. One painter stays active from Start to the end of the document. A false result means
 * that the step failed, and for a PDF OutOfDiskSpace tells whether Finish found the disk full.
 */
#include "wsys/printback.h"

#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "wsys/detail.h"

namespace wsys {
namespace {

constexpr int kPdfDotsPerInch = 600;
constexpr double kPdfMarginMillimetres = 12.7;

// Letter where the locale measures in inches, A4 elsewhere.
QPageLayout PdfLayout() {
    const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    const double margin = kPdfMarginMillimetres;
    return QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

// The size is that of the area inside the margins. On Letter at 600 dots per inch the 12.7 mm
// margins take 300 dots on each side, so 5100 x 6600 becomes 4500 x 6000.
PageGeometry GeometryOf(const QPageLayout& layout, int dotsPerInch) {
    const QRect area = layout.paintRectPixels(dotsPerInch);
    return PageGeometry{area.width(), area.height(), dotsPerInch};
}

// A set bit is white, the most significant bit leftmost, as QImage's Mono format has it.
QImage ToImage(const MonoBitmap& bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.BytesPerRow());
    // QImage starts each scan line on a 32-bit boundary, so the rows are copied one by one: 40
    // pixels fill 5 bytes but take up 8 in the image.
    for (int row = 0; row < bitmap.height; ++row)
        std::memcpy(image.scanLine(row), &bitmap.bits[static_cast<std::size_t>(row) * rowBytes],
                    rowBytes);
    return image;
}

// Must hold before ToImage, which reads height rows of BytesPerRow() bytes from bits.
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
    // Text wider than its place is squeezed sideways: 500 in a width of 400 gives a scale of 0.8.
    // Narrower text is not stretched. The scale comes after translate, so it leaves the position
    // alone.
    if (natural > text.width && natural > 0) painter.scale(double(text.width) / natural, 1.0);
    // drawText takes the baseline, while the text's position is its top left corner.
    painter.drawText(0, metrics.ascent(), string);
    painter.restore();
}

// Text comes last and so lies over the lines and bitmaps. At 600 dots per inch the lines are 4
// dots wide; below 128 the division gives 0, and max keeps them at 1.
void DrawPage(QPainter& painter, const PrintedPage& page, int dotsPerInch) {
    // Lines about 0.2 mm wide, whatever the resolution.
    painter.setPen(QPen(Qt::black, std::max(1, dotsPerInch / 128)));
    for (const PrintedLine& line : page.lines)
        painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
    for (const PrintedBitmap& picture : page.bitmaps) {
        if (!IsWhole(picture.bitmap)) continue;
        const Rect& t = picture.target;
        const Rect& c = picture.clip;
        painter.save();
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
        // Beginning the painter has already opened the first page, so three pages need two calls
        // of newPage().
        if (pages_ > 0 && !Device().newPage()) return false;
        DrawPage(painter_, page, Geometry().dotsPerInch);
        ++pages_;
        return true;
    }

  protected:
    virtual QPagedPaintDevice& Device() = 0;
    // As a base member it is destroyed after the derived class's device, so Finish or Abandon must
    // have ended it by then.
    QPainter painter_;

  private:
    int pages_ = 0;
};

// Written to a temporary file beside the target, which replaces the target only when the
// document is complete.
class PdfFile final : public PaintingBackEnd {
  public:
    explicit PdfFile(const std::string& path)
        : file_(QString::fromStdString(path)), writer_(&file_) {
        writer_.setResolution(kPdfDotsPerInch);
        writer_.setPageLayout(PdfLayout());
        writer_.setCreator(QStringLiteral("Orvandel"));
    }

    PageGeometry Geometry() const override {
        return GeometryOf(writer_.pageLayout(), kPdfDotsPerInch);
    }

    bool Start(const std::string& documentName) override {
        writer_.setTitle(detail::ToQt(documentName));
        if (!file_.open(QIODevice::WriteOnly)) return false;
        if (painter_.begin(&writer_)) return true;
        file_.cancelWriting();
        return false;
    }

    // The last writes are flushed and checked before the file is committed: Qt's commit takes a
    // file whose final flush found the disk full for complete.
    bool Finish() override {
        // Ending the painter makes the writer put the rest of the document into the file, so it
        // has to come before flush and commit.
        if (!painter_.end()) return false;
        // Cleared so that a value left by an earlier call is not taken for the cause of a failed
        // flush.
        errno = 0;
        if (!file_.flush()) {
            outOfDiskSpace_ = errno == ENOSPC || errno == EDQUOT;
            return false;
        }
        if (file_.commit()) return true;
        // A write that found the disk full earlier is reported as a resource error.
        outOfDiskSpace_ = file_.error() == QFileDevice::ResourceError;
        return false;
    }

    void Abandon() override {
        if (painter_.isActive()) painter_.end();
        file_.cancelWriting();
    }

    bool OutOfDiskSpace() const override { return outOfDiskSpace_; }

  private:
    QPagedPaintDevice& Device() override { return writer_; }

    // Declared before writer_, which holds a pointer to it and so has to be destroyed first.
    QSaveFile file_;
    QPdfWriter writer_;
    bool outOfDiskSpace_ = false;
};

class SystemPrinter final : public PaintingBackEnd {
  public:
    explicit SystemPrinter(const QPrinterInfo& info) : printer_(info, QPrinter::HighResolution) {
        // Keeps the painter's origin at the corner of the printable area, in line with the size
        // from GeometryOf.
        printer_.setFullPage(false);
    }

    PageGeometry Geometry() const override {
        return GeometryOf(printer_.pageLayout(), printer_.resolution());
    }

    bool Start(const std::string& documentName) override {
        printer_.setDocName(detail::ToQt(documentName));
        return painter_.begin(&printer_);
    }

    bool Finish() override { return painter_.end() && printer_.printerState() != QPrinter::Error; }

    void Abandon() override {
        if (!painter_.isActive()) return;
        // The abort comes first, because ending the painter on its own would complete the job.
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

// Returns null when the system has no printer of that name.
std::unique_ptr<PrintBackEnd> SystemPrinterBackEnd(const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull()) return nullptr;
    return std::make_unique<SystemPrinter>(info);
}

}  // namespace detail
}  // namespace wsys
