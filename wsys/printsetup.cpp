#include "wsys/printsetup.h"

#include <QPrinterInfo>
#include <algorithm>
#include <optional>

#include "foundation/atomicfile.h"
#include "foundation/charset.h"
#include "foundation/text.h"
#include "wsys/detail.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"
#include "wsys/printer.h"
#include "wsys/profile.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys {
namespace {

using namespace printer_setup;

constexpr const char* kTemplate = "PrinterSetup";
constexpr const char* kPdfFile = "PDF file";

void RegisterTemplate() {
    static const bool registered = [] {
        RegisterDialogTemplate(PrinterSetupTemplate());
        return true;
    }();
    (void)registered;
}

class PrinterSetupDialog {
  public:
    bool Written() const { return written_; }

    InitialFocus Initialise(WindowHandle dialog) {
        const std::optional<PrinterDevice> current =
            ParsePrinterDevice(GetProfileString("windows", "device", ""));
        ListBoxAddString(dialog, kPrinters, kPdfFile);
        printers_ = SystemPrinters();
        // A queue the entry names but the system no longer has stays to be seen.
        if (current && current->driver == "cups" &&
            std::find(printers_.begin(), printers_.end(), current->name) == printers_.end())
            printers_.push_back(current->name);
        for (const std::string& printer : printers_)
            ListBoxAddString(dialog, kPrinters, printer);
        int chosen = 0;
        if (current && current->driver == "cups") {
            chosen =
                1 + static_cast<int>(std::find(printers_.begin(), printers_.end(), current->name) -
                                     printers_.begin());
        }
        // The profile keeps the path as the file system names it (UTF-8); the field shows the
        // programs' characters.
        const bool pdf = current && current->driver == "pdf";
        const std::string path =
            pdf ? current->port : ParsePrinterDevice(DefaultPdfDevice("schedule.pdf"))->port;
        SetDlgItemText(dialog, kPdfPath, ov::Utf8ToWindows1252(path));
        ListBoxSetSelection(dialog, kPrinters, chosen);
        ShowPathState(dialog);
        SetDlgItemFocus(dialog, kPrinters);
        return InitialFocus::SetByDialog;
    }

    void OnCommand(WindowHandle dialog, int id, Notify notify) {
        if (id == kPrinters && notify == Notify::SelChange) return ShowPathState(dialog);
        if (id == kPrinters && notify == Notify::DoubleClick) return Accept(dialog);
        if (notify != Notify::Clicked) return;
        if (id == kIdOk) return Accept(dialog);
        if (id == kIdCancel) EndDialog(dialog, kIdCancel);
    }

  private:
    static bool PdfChosen(WindowHandle dialog) { return ListBoxSelection(dialog, kPrinters) <= 0; }

    static void ShowPathState(WindowHandle dialog) {
        EnableDlgItem(dialog, kPdfPath, PdfChosen(dialog));
    }

    void Accept(WindowHandle dialog) {
        std::string device;
        if (PdfChosen(dialog)) {
            const std::string path = ov::TrimBlanks(GetDlgItemText(dialog, kPdfPath));
            if (path.empty())
                return Refuse(dialog, kPdfPath,
                              "A PDF file needs its path, such as ~/Documents/schedule.pdf.");
            const std::string file = ov::Windows1252ToUtf8(path);
            // Refused now rather than at the first print: a folder, a device, a read-only file
            // or a folder that takes no new file.
            if (auto failure = ov::CheckReplaceable(PdfPath(PrinterDevice{"PDF", "pdf", file})))
                return Refuse(dialog, kPdfPath,
                              ov::Utf8ToWindows1252(ov::DescribeFailure(*failure)));
            device = "PDF,pdf," + file;
        } else {
            device = printers_[static_cast<std::size_t>(ListBoxSelection(dialog, kPrinters) - 1)] +
                     ",cups,";
        }
        if (!WriteProfileString("windows", "device", device))
            return Refuse(dialog, kPrinters,
                          "The printer cannot be kept: " + ov::Utf8ToWindows1252(ProfilePath()) +
                              " cannot be written.");
        written_ = true;
        for (WindowHandle window : GetTopLevelWindows())
            PostMessage(window, MessageKind::WinIniChange);
        EndDialog(dialog, kIdOk);
    }

    static void Refuse(WindowHandle dialog, int id, const std::string& why) {
        MessageBeep();
        SetDlgItemHint(dialog, id, why);
        FocusRefusedDlgItem(dialog, id);
    }

    std::vector<std::string> printers_;
    bool written_ = false;
};

}  // namespace

DialogTemplate PrinterSetupTemplate() {
    return DialogTemplate{
        kTemplate,
        Rect{20, 20, 224, 124},
        "Printer Setup",
        {
            Control(ControlKind::Label, -1, "&Print to:", 6, 6, 100, 9),
            Control(ControlKind::ListBox, kPrinters, "", 6, 17, 140, 62),
            Control(ControlKind::Label, -1, "PDF &file:", 6, 86, 40, 9),
            Control(ControlKind::Edit, kPdfPath, "", 48, 84, 150, 12),
            Control(ControlKind::DefaultButton, kIdOk, "OK", 154, 17, 44, 14),
            Control(ControlKind::Button, kIdCancel, "Cancel", 154, 35, 44, 14),
        },
    };
}

std::vector<std::string> SystemPrinters() {
    std::vector<std::string> names;
    const QString fallback = QPrinterInfo::defaultPrinterName();
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        if (name.contains(',')) continue;
        names.push_back(name.toStdString());
        if (name == fallback) std::rotate(names.begin(), names.end() - 1, names.end());
    }
    return names;
}

bool RunPrinterSetup(WindowHandle owner) {
    RegisterTemplate();
    PrinterSetupDialog dialog;
    RunDialog(kTemplate, owner, dialog);
    return dialog.Written();
}

}  // namespace wsys
