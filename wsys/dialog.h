#pragma once

#include <string>
#include <vector>

#include "wsys/surface.h"
#include "wsys/types.h"

// Dialogs from templates in dialog units: a unit is a quarter of the dialog font's average
// character width across and an eighth of its character height down. A dialog whose template
// has no caption is titled with the program's name; every dialog has a dialog frame with a
// close button and no minimise or maximise buttons.
namespace wsys {

enum class ControlKind {
    Edit,
    Button,
    DefaultButton,
    Radio,
    CheckBox,
    ThreeState,
    Label,
    CentredLabel,
    GroupBox,
    ListBox,
    BlackRect,  // a filled black rectangle: a rule
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Label;
    int id = -1;  // -1: a control that is never addressed
    std::string text;
    Rect units;          // left, top, right, bottom in dialog units
    bool group = false;  // starts a group of radio buttons
    bool disabled = false;
};

// A control at (x, y) of width w and height h in dialog units.
ControlTemplate Control(ControlKind kind, int id, std::string text, int x, int y, int w, int h,
                        bool group = false);

struct DialogTemplate {
    std::string name;
    Rect units;           // relative to the owner's client area
    std::string caption;  // empty: no caption of its own
    std::vector<ControlTemplate> controls;
};

void RegisterDialogTemplate(const DialogTemplate& dialog);

// Dialog units to pixels with the given font measures.
Rect DialogUnitsToPixels(const Rect& units, const TextMetrics& font);
// The font of every dialog: the "System" face at its default size.
Font DialogFont();
// The dialog font's measures that dialog units are made of: its character height, and as its
// average character width the real average of its letters (the advance of "A".."Z" and
// "a".."z" over 52, rounded). A proportional face's own average width is narrower than its
// typical letters, and controls laid out with it are too small for their texts.
TextMetrics DialogUnitMetrics();

// The OK and Cancel buttons of every dialog; Esc and the window's close button press Cancel.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The dialog procedure gets InitDialog (answer 1 to have the focus put on the first control
// that takes it, 0 when it set the focus itself) and Command messages with the control id and
// a Notify code. It ends the dialog with EndDialog.
using DialogProc = WindowProc;

// Runs the named dialog in a nested loop; returns the EndDialog result, or -1 when there is no
// such template.
int DialogBox(const std::string& templateName, WindowHandle owner, const DialogProc& proc);

// Where the focus goes when a dialog opens.
enum class InitialFocus {
    FirstControl,  // to the first control that takes it; an edit field's text is selected
    SetByDialog,   // where the dialog's initialisation put it
};

// Runs the named dialog with its procedure kept in an object: `dialog.Initialise(handle)` when
// it opens, returning an InitialFocus, then `dialog.OnCommand(handle, id, notify)` for every
// command of its controls. Returns what DialogBox returns.
template <class Dialog>
int RunDialog(const std::string& templateName, WindowHandle owner, Dialog& dialog) {
    return DialogBox(templateName, owner, [&dialog](const Message& message) -> std::intptr_t {
        switch (message.kind) {
            case MessageKind::InitDialog:
                return dialog.Initialise(message.window) == InitialFocus::FirstControl ? 1 : 0;
            case MessageKind::Command:
                dialog.OnCommand(message.window, static_cast<int>(message.wParam),
                                 static_cast<Notify>(message.lParam));
                return 1;
            default:
                return 0;
        }
    });
}
void EndDialog(WindowHandle dialog, int result);
// A modeless dialog: shown at once and served by the program's own loop until DestroyDialog;
// 0 when there is no such template. It counts as open (ActiveDialog, OpenDialogs) meanwhile.
WindowHandle CreateDialog(const std::string& templateName, WindowHandle owner,
                          const DialogProc& proc);
void DestroyDialog(WindowHandle dialog);
// The innermost open dialog, or 0.
WindowHandle ActiveDialog();

std::string GetDlgItemText(WindowHandle dialog, int id);
void SetDlgItemText(WindowHandle dialog, int id, const std::string& text);
// A label's text that may be wider than the label: an ellipsis takes the place of what does
// not fit, at the end or at the start (a folder's path, whose end says the most).
void SetDlgItemTextElided(WindowHandle dialog, int id, const std::string& text, Elide where);
// 0 unchecked, 1 checked, 2 indeterminate (three-state boxes).
int IsDlgButtonChecked(WindowHandle dialog, int id);
void CheckDlgButton(WindowHandle dialog, int id, int state);
// Checks `id` and unchecks the other radio buttons with ids from first to last.
void CheckRadioButton(WindowHandle dialog, int first, int last, int id);
// An edit field takes at most `limit` characters.
void SetDlgItemLimit(WindowHandle dialog, int id, int limit);
void EnableDlgItem(WindowHandle dialog, int id, bool enable);
bool IsDlgItemEnabled(WindowHandle dialog, int id);
// Moves the focus to the control. Asked for while the focus is changing (a lost-focus
// notification keeping the focus in its field), it happens just after that change.
void SetDlgItemFocus(WindowHandle dialog, int id);
// The same for an edit field whose text was refused, with its text selected, so that what is
// typed next replaces it.
void FocusRefusedDlgItem(WindowHandle dialog, int id);
int GetDlgItemFocus(WindowHandle dialog);  // the id of the control with the focus, or 0

// A line below the dialog's controls that tells what field `id` refused and what it takes;
// the dialog grows to hold it. An empty text takes the line away again, when it was given
// for that field (id 0: whatever field it was given for).
void SetDlgItemHint(WindowHandle dialog, int id, const std::string& text);

int ListBoxAddString(WindowHandle dialog, int id, const std::string& text);  // its index
void ListBoxReset(WindowHandle dialog, int id);
void ListBoxSetSelection(WindowHandle dialog, int id, int index);  // -1: none
int ListBoxSelection(WindowHandle dialog, int id);
// Clicks (or double-clicks) the line of a list box as the mouse would, for the driver.
void ClickListBoxLine(WindowHandle dialog, int id, int index, bool doubleClick);

// For tests and the automation driver.
struct ControlView {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    std::string text;
    int checked = 0;
    bool enabled = true;
    bool focus = false;
    Rect pixels;                     // in the dialog's client area
    std::vector<std::string> items;  // a list box's lines
};
std::string DialogName(WindowHandle dialog);
// The caption the dialog shows in its title bar.
std::string DialogCaption(WindowHandle dialog);
std::vector<ControlView> DialogControls(WindowHandle dialog);
// The hint the dialog shows: the field it was given for (0: none shown) and its text.
struct HintView {
    int id = 0;
    std::string text;
};
HintView DialogHint(WindowHandle dialog);
std::vector<WindowHandle> OpenDialogs();  // outermost first
// Clicks the control as the user would: the focus moves to it first, then it is pressed.
void ClickDlgItem(WindowHandle dialog, int id);
// Types into an edit field as the user would: the focus moves to it first, then its text is
// replaced key by key, each key a change.
void TypeDlgItemText(WindowHandle dialog, int id, const std::string& text);
const char* ControlKindName(ControlKind kind);

}  // namespace wsys
