#pragma once

#include <string>
#include <vector>

#include "wsys/dialog.h"
#include "wsys/types.h"

// Printer Setup: the printer queues of the system (CUPS, as Qt's print support finds them) and
// a PDF file, to choose the one the programs print to. The choice is the profile's
// [windows] device entry ("NAME,cups," or "PDF,pdf,PATH"), which both programs read.
namespace wsys {

// The dialog's controls.
namespace printer_setup {
inline constexpr int kPrinters = 20;  // list box: "PDF file", then the system's queues
inline constexpr int kPdfPath = 21;   // the PDF file's path, while "PDF file" is chosen
}  // namespace printer_setup

// The dialog's template: the window system's own, the same in both programs.
DialogTemplate PrinterSetupTemplate();

// The queues of the system by name, the default one first. A name with a comma is left out:
// the device entry could not name it.
std::vector<std::string> SystemPrinters();

// Runs the dialog over `owner`, showing the entry as it is (or, without one, a PDF file in the
// documents folder). On OK the choice is written to the profile and every top-level window of
// the program is told that the profile changed. True when a choice was written.
bool RunPrinterSetup(WindowHandle owner);

}  // namespace wsys
