#include "notebook/textdlg.h"

#include <cstring>

#include "notebook/pageentry.h"
#include "notebook/program.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/dialog.h"

namespace ovnb {
namespace {

using wsys::Message;
using wsys::MessageKind;

bool IsTitleDialog(const char* name) {
    return std::strcmp(name, kTitleDialog) == 0 || std::strcmp(name, kNewTitleDialog) == 0;
}

// A title holds 40 characters, so no longer title can be given or found; the last notes search
// holds 39.
int FieldLimit(const char* name) {
    return std::strcmp(name, kSearchNotesDialog) == 0 ? static_cast<int>(kMaxTitle) - 1
                                                      : static_cast<int>(kMaxTitle);
}

}  // namespace

std::optional<std::string> RunTextDialog(const char* templateName, const std::string& text) {
    std::optional<std::string> result;
    const bool title = IsTitleDialog(templateName);
    wsys::DialogBox(templateName, Program().MainWindow, [&](const Message& m) -> std::intptr_t {
        const wsys::WindowHandle dialog = m.window;
        if (m.kind == MessageKind::InitDialog) {
            wsys::SetDlgItemLimit(dialog, kTextField, FieldLimit(templateName));
            wsys::SetDlgItemText(dialog, kTextField, text);
            return 1;  // the field, the first control, gets the focus with its text selected
        }
        if (m.kind != MessageKind::Command) return 0;
        if (m.wParam == 1) {
            std::string entered = wsys::GetDlgItemText(dialog, kTextField);
            if (title || !entered.empty()) result = entered;
            wsys::EndDialog(dialog, 1);
        } else if (m.wParam == 2) {
            wsys::EndDialog(dialog, 2);
        }
        return 0;
    });
    return result;
}

void ShowAboutBox() {
    const std::uint16_t count = Book().index.Count();
    std::string line =
        std::to_string(count) + std::string(NotebookString(count == 1 ? kNotePage : kNotePages));
    wsys::DialogBox(kAboutDialog, Program().MainWindow, [&](const Message& m) -> std::intptr_t {
        if (m.kind == MessageKind::InitDialog) {
            wsys::SetDlgItemText(m.window, kAboutPageCount, line.substr(0, 40));
            return 1;
        }
        if (m.kind == MessageKind::Command && (m.wParam == 1 || m.wParam == 2))
            wsys::EndDialog(m.window, 1);
        return 0;
    });
}

}  // namespace ovnb
