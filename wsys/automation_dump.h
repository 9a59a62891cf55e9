#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "foundation/ui.h"
#include "wsys/detail.h"

// What the automation driver prints: one JSON object a line (docs/automation.md).
namespace wsys::automation {

// A JSON string of a program text (Windows-1252), written in UTF-8.
std::string Json(std::string_view text);
const char* Bool(bool value);

// A shown window: its text layer's rows, focus, cursor, rectangle and scroll bar.
void PrintWindow(std::ostream& out, const detail::WindowData& w);
// An open dialog's controls.
void PrintDialog(std::ostream& out, WindowHandle dialog);
// The window's menu, its popups and its system menu, with each item's command name.
void PrintMenu(std::ostream& out, WindowHandle window);
// The clipboard's text and picture; a small picture with its pixels.
void PrintClipboard(std::ostream& out);
// The armed timers that have not fired yet.
void PrintTimers(std::ostream& out);
// A message box and the answer it got.
void PrintBox(std::ostream& out, const ov::MessageBoxRequest& box, ov::BoxAnswer answer,
              bool defaulted);

}  // namespace wsys::automation
