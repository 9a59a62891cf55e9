/*
 * Runs the about dialog and opens pages of the manual, turning a page that is missing or cannot be
 * opened into a warning.
 */
#include "shell/about.h"

#include <string>

#include "foundation/charset.h"
#include "foundation/report.h"
#include "wsys/dialog.h"
#include "wsys/help.h"

namespace ov {
namespace {

// Its one button closes it.
struct AboutBox {
    wsys::InitialFocus Initialise(wsys::WindowHandle) { return wsys::InitialFocus::FirstControl; }
    // The control's number is ignored, so whichever command arrives ends the dialog with kIdOk.
    void OnCommand(wsys::WindowHandle dialog, int, wsys::Notify) {
        wsys::EndDialog(dialog, wsys::kIdOk);
    }
};

}  // namespace

void ShowAboutBox(wsys::WindowHandle owner) {
    AboutBox box;
    wsys::RunDialog("AboutBox", owner, box);
}

void ShowManual(std::string_view page) {
    // Worked out before the attempt, since both warnings name it.
    const std::string path = Utf8ToWindows1252(wsys::ManualPagePath(page));
    switch (wsys::ShowManualPage(page)) {
        case wsys::ManualShown::Shown:
            return;
        case wsys::ManualShown::Missing:
            ShowWarning("Cannot find " + path);
            return;
        case wsys::ManualShown::NotOpened:
            ShowWarning("Cannot open " + path + "\nNo program on this desktop opens web pages.");
            return;
    }
}

}  // namespace ov
