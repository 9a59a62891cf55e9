/*
 * Runs the notebook's small dialogs and shows its manual pages. RunTextDialog and ShowAboutBox
 * each put a handler object on the stack and pass it to RunDialog, which uses Initialise to fill
 * the controls and OnCommand to answer the buttons. A text is read from its handler after the
 * dialog has ended. The template name picks the dialog and also its rules: how long the text may
 * be and whether an empty one counts.
 */
#include "notebook/textdlg.h"

#include <cstring>
#include <utility>

#include "notebook/messages.h"
#include "notebook/nbkname.h"
#include "notebook/pageentry.h"
#include "notebook/program.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/dialog.h"
#include "wsys/help.h"

namespace ovnb {
namespace {

using wsys::kIdCancel;
using wsys::kIdOk;

// Compares characters, not pointers, so an equal name matches wherever its string is stored.
bool IsTitleDialog(const char* name) {
    return std::strcmp(name, kTitleDialog) == 0 || std::strcmp(name, kNewTitleDialog) == 0;
}

// A title holds 40 characters, so no longer title can be given or found; the last notes search
// holds 39.
int FieldLimit(const char* name) {
    return std::strcmp(name, kSearchNotesDialog) == 0 ? static_cast<int>(kMaxTitle) - 1
                                                      : static_cast<int>(kMaxTitle);
}

class TextDialog {
  public:
    TextDialog(const char* templateName, std::string text)
        : templateName_(templateName), text_(std::move(text)) {}

    // Has no value after Cancel or after OK on an empty search field, so the caller can't tell the
    // two apart.
    const std::optional<std::string>& Entered() const { return entered_; }

    // The field, the first control, gets the focus with its text selected.
    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        wsys::SetDlgItemLimit(dialog, kTextField, FieldLimit(templateName_));
        wsys::SetDlgItemText(dialog, kTextField, text_);
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify) {
        if (id == kIdOk) {
            std::string entered = wsys::GetDlgItemText(dialog, kTextField);
            // An empty title is a valid answer, an empty search is not: OK then closes the dialog
            // with entered_ unset, and SearchNotesCommand returns before it overwrites the last
            // search text.
            if (IsTitleDialog(templateName_) || !entered.empty()) entered_ = entered;
            wsys::EndDialog(dialog, kIdOk);
        } else if (id == kIdCancel) {
            wsys::EndDialog(dialog, kIdCancel);
        }
    }

  private:
    // The pointer is kept, not a copy, so the name must outlive the dialog.
    const char* templateName_;
    std::string text_;
    std::optional<std::string> entered_;
};

class AboutBox {
  public:
    explicit AboutBox(std::string pageCount) : pageCount_(std::move(pageCount)) {}

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, kAboutPageCount, pageCount_.substr(0, 40));
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify) {
        if (id == kIdOk || id == kIdCancel) wsys::EndDialog(dialog, kIdOk);
    }

  private:
    std::string pageCount_;
};

}  // namespace

std::optional<std::string> RunTextDialog(const char* templateName, const std::string& text) {
    TextDialog dialog(templateName, text);
    wsys::RunDialog(templateName, Program().MainWindow, dialog);
    return dialog.Entered();
}

void ShowAboutBox() {
    const std::uint16_t count = Book().index.Count();
    // A count of 1 takes kNotePage; 0 and 2 take kNotePages. Nothing is put between number and
    // word, so any space must come from the string.
    AboutBox box(std::to_string(count) +
                 std::string(NotebookString(count == 1 ? kNotePage : kNotePages)));
    wsys::RunDialog(kAboutDialog, Program().MainWindow, box);
}

void ShowManual(std::string_view page) {
    const std::string path = ShownName(wsys::ManualPagePath(page));
    switch (wsys::ShowManualPage(page)) {
        case wsys::ManualShown::Shown:
            return;
        case wsys::ManualShown::Missing:
            return ShowNotebookWarning(kCannotFind, path);
        case wsys::ManualShown::NotOpened:
            return ShowNotebookWarning(kCannotOpen, path, kWarningCaption,
                                       "No program on this desktop opens web pages.");
    }
}

}  // namespace ovnb
