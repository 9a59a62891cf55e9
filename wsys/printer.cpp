#include "wsys/printer.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cctype>
#include <utility>

#include "wsys/printback.h"

namespace wsys {
namespace {

std::string Trim(std::string_view text) {
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What a page must hold in the printer's font: the longest printed layout has 62 rows.
constexpr int kFontRows = 64;
constexpr int kFontColumns = 80;
constexpr int kLargestFontPoints = 10;

// Tries sizes downwards one pixel at a time, because real metrics need not scale evenly with the
// height. At 300 dots per inch it starts from 300 * 10 / 72 = 41. On a page of 2181 by 3207, a row
// may then take 50 pixels (64 * 50 = 3200) and a character 27 (80 * 27 = 2160). If nothing fits,
// the result is height 1, which is not measured.
Font FittingPrinterFont(const PageGeometry& page) {
    Font font;
    font.face = "DejaVu Sans Mono";
    font.height = std::max(1, page.dotsPerInch * kLargestFontPoints / 72);
    for (; font.height > 1; --font.height) {
        const TextMetrics metrics = MeasureFont(font);
        if ((metrics.height + metrics.externalLeading) * kFontRows <= page.height &&
            metrics.averageCharWidth * kFontColumns <= page.width)
            break;
    }
    return font;
}

// Not owned: the recorder enters itself here when constructed and clears the pointer when
// destroyed.
PrintRecorder* activeRecorder = nullptr;

class RecordingBackEnd final : public PrintBackEnd {
  public:
    RecordingBackEnd(PrintRecorder& recorder, const PrinterDevice& device)
        : recorder_(recorder), device_(device) {}

    PageGeometry Geometry() const override { return recorder_.page; }

    bool Start(const std::string& documentName) override {
        if (recorder_.refuseStart) return false;
        recorder_.jobs.push_back(PrintJob{device_, documentName, {}, PrintJob::State::Open});
        job_ = recorder_.jobs.size() - 1;
        return true;
    }

    bool EmitPage(const PrintedPage& page) override {
        PrintJob& job = recorder_.jobs.at(job_);
        // The sheet about to be recorded is one more than those already held, so failingSheet 1
        // fails while pages is still empty, and 0 matches no sheet. The failed sheet is not
        // recorded.
        if (static_cast<int>(job.pages.size()) + 1 == recorder_.failingSheet) return false;
        job.pages.push_back(page);
        if (recorder_.onSheet) recorder_.onSheet(static_cast<int>(job.pages.size()));
        return true;
    }

    bool Finish() override {
        // A refused job stays Open here; it becomes Abandoned when EndDocument reacts to the
        // failure.
        if (recorder_.refuseFinish) return false;
        recorder_.jobs.at(job_).state = PrintJob::State::Finished;
        return true;
    }

    void Abandon() override {
        if (job_ < recorder_.jobs.size()) recorder_.jobs[job_].state = PrintJob::State::Abandoned;
    }

    bool OutOfDiskSpace() const override { return recorder_.outOfDiskSpace; }

  private:
    // Held by reference, so the recorder must outlive every surface that prints into it.
    PrintRecorder& recorder_;
    PrinterDevice device_;
    // An index, because growing the jobs vector can move its elements. The initial value is beyond
    // any real index, so Abandon before a successful Start changes nothing.
    std::size_t job_ = static_cast<std::size_t>(-1);
};

}  // namespace

std::optional<PrinterDevice> ParsePrinterDevice(std::string_view text) {
    const std::size_t first = text.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // "PDF, PDF ,~/a, b.pdf" gives the name "PDF", the driver "pdf" and the port "~/a, b.pdf". The
    // driver is lowered because OpenPrinter compares it exactly. Both commas are required, even
    // when the port is left empty.
    PrinterDevice device{Trim(text.substr(0, first)),
                         Lower(Trim(text.substr(first + 1, second - first - 1))),
                         Trim(text.substr(second + 1))};
    if (device.name.empty() || device.driver.empty()) return std::nullopt;
    if (device.driver == "pdf" && device.port.empty()) return std::nullopt;
    return device;
}

std::string DefaultPdfDevice(std::string_view fileName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    QString path = QDir(folder).filePath(QString::fromUtf8(fileName.data(), fileName.size()));
    const QString home = QDir::homePath();
    // The slash is part of the test so that a home of /home/ab does not match /home/abc/x.pdf.
    // Only the home part is cut, which leaves the slash after the tilde.
    if (path.startsWith(home + '/')) path = '~' + path.mid(home.size());
    return "PDF,pdf," + path.toStdString();
}

std::string PdfPath(const PrinterDevice& device) {
    if (device.port.starts_with("~/"))
        return QDir::homePath().toStdString() + device.port.substr(1);
    return device.port;
}

// The members are initialised in their declared order, each from the one before, so reordering the
// declarations would break this. The back end must not be null.
PrinterSurface::PrinterSurface(std::unique_ptr<PrintBackEnd> backEnd)
    : backEnd_(std::move(backEnd)),
      page_(backEnd_->Geometry()),
      printerFont_(FittingPrinterFont(page_)),
      font_(printerFont_) {}

PrinterSurface::~PrinterSurface() {
    AbortDocument();
}

Font PrinterSurface::SelectFont(const Font& font) {
    return std::exchange(font_, font);
}

TextAlign PrinterSurface::SetTextAlign(TextAlign align) {
    return std::exchange(align_, align);
}

bool PrinterSurface::StartDocument(const std::string& name) {
    if (documentOpen_) return false;
    documentOpen_ = backEnd_->Start(name);
    return documentOpen_;
}

void PrinterSurface::TextOut(int x, int y, std::string_view text, int right) {
    if (!documentOpen_ || text.empty()) return;
    const int natural = MeasureText(font_, text).width;
    // Centred text 60 wide at x = 100 starts at 70. The inner max keeps the clamp's bounds in
    // order even for a page of no width.
    const int left = std::clamp(align_ == TextAlign::Centre ? x - natural / 2 : x, 0,
                                std::max(0, page_.width - 1));
    // On a page 2181 wide, text 200 wide starting at 2100 is condensed to 81. The width stays at
    // least 1 even when `right` lies left of the start.
    const int width = std::max(1, std::min(natural, std::min(page_.width, right) - left));
    current_.texts.push_back(PrintedText{Point{left, y}, width, std::string(text), font_});
}

void PrinterSurface::DrawLine(Point from, Point to) {
    if (documentOpen_) current_.lines.push_back(PrintedLine{from, to});
}

void PrinterSurface::StretchBitmap(const MonoBitmap& bitmap, const Rect& target, const Rect& clip) {
    if (documentOpen_ && !target.IsEmpty())
        current_.bitmaps.push_back(PrintedBitmap{bitmap, target, clip});
}

SheetEnd PrinterSurface::EndPage() {
    if (!documentOpen_) return SheetEnd::Failed;
    const bool emitted = backEnd_->EmitPage(current_);
    // The page is cleared even when the back end refused it, so its drawing does not reappear on
    // the next sheet. After Failed the document is still open and the caller must end or abort it;
    // after Aborted it is already closed.
    current_ = PrintedPage{};
    if (!emitted) return SheetEnd::Failed;
    if (abortCheck_ && abortCheck_()) {
        AbortDocument();
        return SheetEnd::Aborted;
    }
    return SheetEnd::Printed;
}

bool PrinterSurface::EndDocument() {
    if (!documentOpen_) return false;
    // Cleared before Finish, so that a later AbortDocument, such as the destructor's, does not
    // abandon the same document twice.
    documentOpen_ = false;
    if (backEnd_->Finish()) return true;
    backEnd_->Abandon();
    return false;
}

bool PrinterSurface::OutOfDiskSpace() const {
    return backEnd_->OutOfDiskSpace();
}

std::string PrinterSurface::FailureCause() const {
    return backEnd_->FailureCause();
}

void PrinterSurface::AbortDocument() {
    if (!documentOpen_) return;
    documentOpen_ = false;
    current_ = PrintedPage{};
    backEnd_->Abandon();
}

std::unique_ptr<PrinterSurface> OpenPrinter(const PrinterDevice& device) {
    std::unique_ptr<PrintBackEnd> backEnd;
    if (device.driver == "pdf") {
        backEnd = detail::PdfBackEnd(PdfPath(device));
    } else if (device.driver == "cups") {
        backEnd = detail::SystemPrinterBackEnd(device.name);
    } else if (device.driver == "record") {
        backEnd = detail::RecorderBackEnd(device);
    }
    // Covers both an unknown driver and a back end that could not be made.
    if (!backEnd) return nullptr;
    return std::make_unique<PrinterSurface>(std::move(backEnd));
}

PrintRecorder::PrintRecorder() {
    activeRecorder = this;
}

PrintRecorder::~PrintRecorder() {
    activeRecorder = nullptr;
}

namespace detail {

std::unique_ptr<PrintBackEnd> RecorderBackEnd(const PrinterDevice& device) {
    if (activeRecorder == nullptr) return nullptr;
    return std::make_unique<RecordingBackEnd>(*activeRecorder, device);
}

}  // namespace detail
}  // namespace wsys
