#include "notebook/nbprint.h"

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "foundation/charset.h"
#include "notebook/heapblock.h"
#include "notebook/messages.h"
#include "notebook/nbkname.h"
#include "notebook/printcard.h"
#include "notebook/program.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/dialog.h"
#include "wsys/edit.h"
#include "wsys/msgbox.h"
#include "wsys/printer.h"
#include "wsys/profile.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

// The file the scheduler prints to unless told otherwise; the notebook does not print over it.
constexpr std::string_view kSchedulePdf = "schedule.pdf";
constexpr std::string_view kUntitledPdf = "notebook";

enum class PrintError { Aborted, OutOfDisk, Other };

void ReportPrintError(PrintError error, const wsys::PrinterSurface& printer) {
    Program().printRun.failed = true;
    if (error == PrintError::Aborted) return;
    ShowNotebookWarning(error == PrintError::OutOfDisk ? kNoDiskSpaceToPrint : kCannotPrint, {},
                        kWarningCaption, printer.FailureCause());
}

std::string ShownNotebookName() {
    const std::string& name = Book().notebookName;
    return name.empty() ? std::string(NotebookString(kUntitled)) : ShownName(FileNamePart(name));
}

void CloseAbortBox() {
    wsys::EnableWindow(Program().MainWindow, true);
    wsys::DestroyDialog(Program().printRun.abortBox);
    Program().printRun.abortBox = 0;
}

std::intptr_t AbortBoxProc(const wsys::Message& m) {
    if (m.kind == wsys::MessageKind::InitDialog) {
        wsys::SetDlgItemText(m.window, kAbortFileName, ShownNotebookName());
        return 1;
    }
    if (m.kind == wsys::MessageKind::Command) {
        Program().printRun.userAborted = true;
        CloseAbortBox();
    }
    return 0;
}

// Asked after every sheet: the messages that came meanwhile are handled, the abort box's among
// them. The program's end (the quit message) ends the job too.
bool AbortProcedure() {
    if (!wsys::DispatchWaitingMessages([] { return Program().printRun.userAborted; }))
        Program().printRun.userAborted = true;
    return Program().printRun.userAborted;
}

// "FIRST.pdf" for the notebook FIRST.NBK.
std::string NotebookPdfName() {
    std::string name(FileNamePart(Book().notebookName));
    if (name.empty()) name = kUntitledPdf;
    return name.substr(0, name.rfind('.')) + ".pdf";
}

// The profile's printer. Where that is the scheduler's PDF file, the notebook prints to a file
// of its own beside it, named after the notebook, and `ownFile` is its path.
std::optional<wsys::PrinterDevice> NotebookPrinter(std::string& ownFile) {
    std::optional<wsys::PrinterDevice> device =
        wsys::ParsePrinterDevice(wsys::GetProfileString("windows", "device", ""));
    if (!device || device->driver != "pdf" || FileNamePart(device->port) != kSchedulePdf)
        return device;
    device->port.replace(device->port.size() - kSchedulePdf.size(), kSchedulePdf.size(),
                         NotebookPdfName());
    ownFile = wsys::PdfPath(*device);
    return device;
}

void TellWhereTheFileWent(const std::string& path) {
    ov::MessageBoxRequest box;
    box.text = "The notebook was printed to the file\n" + ov::Utf8ToWindows1252(path);
    box.caption = NotebookString(kWarningCaption);
    box.icon = ov::BoxIcon::Information;
    wsys::MessageBox(Program().MainWindow, box);
}

// The printer with the document started, the abort box shown and the main window disabled, or
// nothing after "Cannot print.".
std::unique_ptr<wsys::PrinterSurface> StartPrinting(std::string& ownFile) {
    std::unique_ptr<wsys::PrinterSurface> printer;
    if (std::optional<wsys::PrinterDevice> device = NotebookPrinter(ownFile))
        printer = wsys::OpenPrinter(*device);
    if (printer) {
        printer->SetAbortCheck(&AbortProcedure);
        if (printer->StartDocument(wsys::GetWindowText(Program().MainWindow))) {
            Program().printRun.userAborted = false;
            Program().printRun.failed = false;
            Program().printRun.abortBox =
                wsys::CreateDialog(kAbortDialog, Program().MainWindow, &AbortBoxProc);
            if (Program().printRun.abortBox != 0) {
                wsys::EnableWindow(Program().MainWindow, false);
                return printer;
            }
        }
    }
    ShowNotebookWarning(kCannotPrint, {}, kWarningCaption,
                        printer ? printer->FailureCause() : std::string());
    return nullptr;  // a document begun is abandoned with its printer
}

// Ends the document unless it was cancelled or failed; a document that cannot be completed (a
// full disk under a PDF file) is reported, not taken for printed.
void EndPrinting(std::unique_ptr<wsys::PrinterSurface> printer, const std::string& ownFile) {
    const bool ending = !Program().printRun.userAborted && !Program().printRun.failed;
    const bool completed = ending && printer->EndDocument();
    if (Program().printRun.abortBox != 0) CloseAbortBox();
    if (ending && !completed)
        ReportPrintError(printer->OutOfDiskSpace() ? PrintError::OutOfDisk : PrintError::Other,
                         *printer);
    if (completed && !ownFile.empty()) TellWhereTheFileWent(ownFile);
}

// False when the job ends here: the sheet failed or the user cancelled.
bool EndSheet(wsys::PrinterSurface& printer) {
    switch (printer.EndPage()) {
        case wsys::SheetEnd::Printed:
            return true;
        case wsys::SheetEnd::Aborted:
            ReportPrintError(PrintError::Aborted, printer);
            return false;
        case wsys::SheetEnd::Failed:
            ReportPrintError(printer.OutOfDiskSpace() ? PrintError::OutOfDisk : PrintError::Other,
                             printer);
            return false;
    }
    return false;
}

// A field like the page window, never shown, in which other pages' texts wrap as they would
// there.
wsys::WindowHandle CreateHiddenField() {
    wsys::CreateParams field;
    field.className = wsys::kEditClass;
    field.parent = Program().MainWindow;
    field.border = wsys::Border::Thin;
    field.rect = wsys::Rect{0, 0, Program().PageAreaWidth, Program().PageAreaHeight};
    return wsys::CreateWindow(field);
}

// The page at `position` as a card: the current one as it is shown, unsaved typing and all,
// any other one as stored.
void PrintPageCard(wsys::PrinterSurface& printer, const CardMetrics& card, int y,
                   std::uint16_t position, wsys::WindowHandle hidden, HeapBlock& buffer) {
    Notebook& book = Book();
    if (position == book.currentIndex) {
        wsys::EditSetText(hidden, wsys::EditGetText(Program().PageWindow));
        return PrintCard(printer, card, y, book.currentEntry, &book.picture, hidden,
                         Program().VisibleLines);
    }
    const PageEntry entry = book.index.At(position);
    PagePicture picture;
    std::memset(buffer.data(), 0, buffer.size());
    if (book.ReadPageBody(entry, picture, std::span(buffer.data(), buffer.size())) == 0)
        ShowNotebookWarning(kNoMemoryToPrintPicture);
    const char* text = reinterpret_cast<const char*>(buffer.data());
    wsys::EditSetText(hidden, std::string_view(text, ::strnlen(text, buffer.size())));
    PrintCard(printer, card, y, entry, &picture, hidden, Program().VisibleLines);
}

void PrintAllPages(wsys::PrinterSurface& printer, const CardMetrics& card,
                   wsys::WindowHandle hidden, HeapBlock& buffer) {
    const int perSheet = std::max(1, printer.Page().height / (card.height + card.lineHeight));
    // The index is read afresh at each card: the messages handled between sheets may change it.
    for (std::uint16_t page = 0; page < Book().index.Count();) {
        int y = 0;
        for (int n = 0; n < perSheet && page < Book().index.Count(); ++n, ++page) {
            PrintPageCard(printer, card, y, page, hidden, buffer);
            y += card.height + card.lineHeight;
        }
        if (!EndSheet(printer)) return;
    }
}

}  // namespace

void PrintNotebookPages(int count) {
    if (Program().printRun.abortBox != 0) return;  // a job is running already
    HeapBlock buffer(kTextBufferSize);
    const wsys::WindowHandle hidden = buffer ? CreateHiddenField() : 0;
    if (hidden == 0) return ShowNotebookWarning(kNotEnoughMemory);
    std::string ownFile;
    if (std::unique_ptr<wsys::PrinterSurface> printer = StartPrinting(ownFile)) {
        const CardMetrics card = FitCards(*printer, Program().CharsPerLine, Program().VisibleLines);
        if (count == 1) {
            Notebook& book = Book();
            PrintCard(*printer, card, 0, book.currentEntry, &book.picture, Program().PageWindow,
                      Program().VisibleLines);
            EndSheet(*printer);
        } else {
            PrintAllPages(*printer, card, hidden, buffer);
        }
        EndPrinting(std::move(printer), ownFile);
    }
    wsys::DestroyWindow(hidden);
}

}  // namespace ovnb
