#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wsys/surface.h"
#include "wsys/types.h"

// Printing: a printer surface places text runs, lines and stretched monochrome bitmaps on
// pages, in the printer's own pixels. Each page goes to the surface's back end when it ends:
// a PDF file, a system printer (CUPS), or the recorder that tests install.
namespace wsys {

// The profile's printer entry, "name,driver,port".
struct PrinterDevice {
    std::string name;
    std::string driver;  // "pdf", "cups" or, in tests, "record"
    std::string port;    // pdf: the file's path; cups: unused
    friend bool operator==(const PrinterDevice&, const PrinterDevice&) = default;
};

// The name runs to the first comma, the driver to the next one, and the port is the rest,
// each without surrounding blanks, so that a path may hold blanks and commas. Nothing when
// the name or the driver is empty, or a PDF device names no file.
std::optional<PrinterDevice> ParsePrinterDevice(std::string_view text);
// "PDF,pdf,PATH" for `fileName` in the user's documents folder, written "~/..." when that
// lies in the home directory.
std::string DefaultPdfDevice(std::string_view fileName);
// The file a PDF device writes, with a leading "~/" standing for the home directory.
std::string PdfPath(const PrinterDevice& device);

// The printable area of a page in device pixels; (0, 0) is its top left corner.
struct PageGeometry {
    int width = 0;
    int height = 0;
    int dotsPerInch = 0;
};

// A page as it was drawn. A text's x is its drawn left edge; its width is narrower than the
// font's own width when it was condensed to end at the page's right edge.
struct PrintedText {
    Point at;
    int width = 0;
    std::string text;
    Font font;
};
struct PrintedLine {
    Point from;
    Point to;
};
struct PrintedBitmap {
    MonoBitmap bitmap;
    Rect target;  // the bitmap is stretched to fill it
    Rect clip;    // and only its part inside the clip is drawn
};
struct PrintedPage {
    std::vector<PrintedText> texts;
    std::vector<PrintedLine> lines;
    std::vector<PrintedBitmap> bitmaps;
};

class PrintBackEnd;

enum class SheetEnd { Printed, Failed, Aborted };

class PrinterSurface {
  public:
    explicit PrinterSurface(std::unique_ptr<PrintBackEnd> backEnd);
    // A document still open is abandoned: nothing of it is printed or left behind.
    ~PrinterSurface();
    PrinterSurface(const PrinterSurface&) = delete;
    PrinterSurface& operator=(const PrinterSurface&) = delete;

    const PageGeometry& Page() const { return page_; }
    // The printer's own font, selected at the start: DejaVu Sans Mono at the largest size up
    // to 10 points with which 64 rows of 80 characters fit on the page.
    const Font& PrinterFont() const { return printerFont_; }

    Font SelectFont(const Font& font);  // returns the previous font
    TextAlign SetTextAlign(TextAlign align);
    TextMetrics GetTextMetrics() const { return MeasureFont(font_); }
    Size GetTextExtent(std::string_view text) const { return MeasureText(font_, text); }

    bool StartDocument(const std::string& name);
    // Text hangs from y, transparently. Text that would cross the page's left edge is moved
    // onto the page; text that would cross its right edge, or `right` when that comes first, is
    // condensed to end there.
    void TextOut(int x, int y, std::string_view text, int right = std::numeric_limits<int>::max());
    void DrawLine(Point from, Point to);
    void StretchBitmap(const MonoBitmap& bitmap, const Rect& target, const Rect& clip);
    // Asked after every sheet; true abandons the document.
    void SetAbortCheck(std::function<bool()> check) { abortCheck_ = std::move(check); }
    SheetEnd EndPage();
    // False when the document could not be completed; it is abandoned then.
    bool EndDocument();
    void AbortDocument();
    // Whether the last failure was a full disk (of a file the job is written to).
    bool OutOfDiskSpace() const;
    // Why the document could not be started or completed, in a sentence that names the file
    // (UTF-8): "/home/ann/out.pdf is not a plain file."; empty when there is nothing to say.
    std::string FailureCause() const;

  private:
    std::unique_ptr<PrintBackEnd> backEnd_;
    PageGeometry page_;
    Font printerFont_;
    Font font_;
    TextAlign align_ = TextAlign::Left;
    PrintedPage current_;
    bool documentOpen_ = false;
    std::function<bool()> abortCheck_;
};

// A surface for the device, or nothing when there is no such printer.
std::unique_ptr<PrinterSurface> OpenPrinter(const PrinterDevice& device);

// Tests: while a recorder is alive, the devices with the driver "record" print into it.
struct PrintJob {
    enum class State { Open, Finished, Abandoned };
    PrinterDevice device;
    std::string name;
    std::vector<PrintedPage> pages;
    State state = State::Open;
};

class PrintRecorder {
  public:
    PrintRecorder();
    ~PrintRecorder();
    PrintRecorder(const PrintRecorder&) = delete;
    PrintRecorder& operator=(const PrintRecorder&) = delete;

    // A4 at 300 dots per inch with margins of half an inch, unless a test sets another.
    PageGeometry page{2181, 3207, 300};
    bool refuseStart = false;
    int failingSheet = 0;  // the end of this sheet (1 = the first) fails
    bool refuseFinish = false;
    bool outOfDiskSpace = false;  // the failures above are a full disk
    // Called after each sheet is recorded (1 = the first), while the job runs.
    std::function<void(int sheet)> onSheet;
    std::vector<PrintJob> jobs;
};

}  // namespace wsys
