#pragma once

#include <string>
#include <vector>

#include "wsys/surface.h"
#include "wsys/types.h"

// Modal dialogs from templates in dialog units: a unit is a quarter of the dialog font's average
// character width across and an eighth of its character height down.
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
    std::string caption;  // empty: no caption
    std::vector<ControlTemplate> controls;
};

void RegisterDialogTemplate(const DialogTemplate& dialog);

// Dialog units to pixels with the given font measures.
Rect DialogUnitsToPixels(const Rect& units, const TextMetrics& font);
// The font of every dialog: the "System" face at its default size.
Font DialogFont();

// The dialog procedure gets InitDialog (answer 1 to have the focus put on the first control
// that takes it, 0 when it set the focus itself) and Command messages with the control id and
// a Notify code. It ends the dialog with EndDialog.
using DialogProc = WindowProc;

// Runs the named dialog in a nested loop; returns the EndDialog result, or -1 when there is no
// such template.
int DialogBox(const std::string& templateName, WindowHandle owner, const DialogProc& proc);
void EndDialog(WindowHandle dialog, int result);
// The innermost open dialog, or 0.
WindowHandle ActiveDialog();

std::string GetDlgItemText(WindowHandle dialog, int id);
void SetDlgItemText(WindowHandle dialog, int id, const std::string& text);
// 0 unchecked, 1 checked, 2 indeterminate (three-state boxes).
int IsDlgButtonChecked(WindowHandle dialog, int id);
void CheckDlgButton(WindowHandle dialog, int id, int state);
// Checks `id` and unchecks the other radio buttons with ids from first to last.
void CheckRadioButton(WindowHandle dialog, int first, int last, int id);
void EnableDlgItem(WindowHandle dialog, int id, bool enable);
// The edit field takes at most this many characters.
void LimitDlgItemText(WindowHandle dialog, int id, int characters);
bool IsDlgItemEnabled(WindowHandle dialog, int id);
// Moves the focus to the control. Asked for while the focus is changing (a lost-focus
// notification keeping the focus in its field), it happens just after that change.
void SetDlgItemFocus(WindowHandle dialog, int id);
int GetDlgItemFocus(WindowHandle dialog);  // the id of the control with the focus, or 0

int ListBoxAddString(WindowHandle dialog, int id, const std::string& text);  // its index
void ListBoxReset(WindowHandle dialog, int id);
void ListBoxSetSelection(WindowHandle dialog, int id, int index);  // -1: none
int ListBoxSelection(WindowHandle dialog, int id);

// For tests and the automation driver.
struct ControlView {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    std::string text;
    int checked = 0;
    bool enabled = true;
    bool focus = false;
    Rect pixels;  // in the dialog's client area
};
std::string DialogName(WindowHandle dialog);
std::vector<ControlView> DialogControls(WindowHandle dialog);
std::vector<WindowHandle> OpenDialogs();  // outermost first
// Clicks the control as the user would: the focus moves to it first, then it is pressed.
void ClickDlgItem(WindowHandle dialog, int id);
const char* ControlKindName(ControlKind kind);

}  // namespace wsys
