#pragma once

#include <string>
#include <string_view>

#include "wsys/surface.h"
#include "wsys/types.h"

// A multi-line edit field: a child window of the class "Edit", made with CreateWindow. It keeps
// a text of Windows-1252 characters with lines ended by "\r\n", wraps it at its width, scrolls
// by itself to keep the caret in view, and tells its parent of every change of the text with a
// Command message (its child id, Notify::Change). Keys, characters and the mouse reach it as
// messages, so a program that gives it another procedure (SetWindowProc) sees them first and
// hands on the rest.
//
// Keys: the arrows, Home and End (with Control: by word, or to the ends of the text), PageUp and
// PageDown, Shift with any of them to select; Delete and Backspace; Enter starts a line, Tab
// types a tab; Shift+Delete cuts, Control+Insert copies and Shift+Insert pastes (the desktop's
// clipboard, clipboard.h). One change can be undone; undoing again brings it back. Typing
// beyond the limit beeps.
namespace wsys {

inline constexpr const char* kEditClass = "Edit";

// Character positions; the caret stands at `end`, which may lie before `start`.
struct Selection {
    int start = 0;
    int end = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
};

// At most `limit` characters (a line break counts two); 30000 unless set.
void EditLimitText(WindowHandle edit, int limit);
std::string EditGetText(WindowHandle edit);
// The characters of one line as the text is wrapped (counted from the text's start, whatever is
// scrolled into view), without its line break; empty past the last line.
std::string EditGetLine(WindowHandle edit, int line);
// Replaces the text: the caret goes to its start, the changed flag and the undo are cleared.
void EditSetText(WindowHandle edit, std::string_view text);
// Whether the user changed the text since it was set or the flag cleared.
bool EditGetModify(WindowHandle edit);
void EditSetModify(WindowHandle edit, bool modified);
Selection EditGetSelection(WindowHandle edit);
void EditSetSelection(WindowHandle edit, Selection selection);
// The selection to the clipboard (and out of the text); nothing when none is selected.
void EditCut(WindowHandle edit);
void EditCopy(WindowHandle edit);
// The clipboard's text in place of the selection, as much as the limit lets in (a beep tells
// that it was not all); false when the clipboard holds no text.
bool EditPaste(WindowHandle edit);
bool EditCanUndo(WindowHandle edit);
void EditUndo(WindowHandle edit);
// Where the text is laid out: the client area less its margins.
Rect EditFormattingRect(WindowHandle edit);
// The field's font, the system font.
Font EditFont();

}  // namespace wsys
