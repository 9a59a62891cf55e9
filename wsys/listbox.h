#pragma once

#include <string>
#include <string_view>

#include "wsys/types.h"

// A list box: a child window of the class "ListBox", made with CreateWindow (with a vertical
// scroll bar, ScrollBars::Vertical, to scroll with the mouse). It shows lines of text in the
// order they were inserted, one of them selected and shown inverted. A click, the arrow keys,
// PageUp, PageDown, Home, End and a typed letter (the next line that begins with it) select a
// line and tell the parent with a Command message (its child id, Notify::SelChange); a double
// click tells Notify::DoubleClick. Changes the program makes tell nothing.
namespace wsys {

inline constexpr const char* kListBoxClass = "ListBox";

// Inserts the line at `index` (-1 or past the end: at the end); returns where it went.
int ListInsertString(WindowHandle list, int index, std::string_view text);
void ListDeleteString(WindowHandle list, int index);
void ListResetContent(WindowHandle list);
int ListGetCount(WindowHandle list);
std::string ListGetText(WindowHandle list, int index);
// Selects the line and scrolls it into view; -1 selects none.
void ListSetSelection(WindowHandle list, int index);
int ListGetSelection(WindowHandle list);
// While redrawing is off, changes are not drawn; switching it on draws the list.
void ListSetRedraw(WindowHandle list, bool redraw);
// Clicks the line as the mouse would, for the automation driver.
void ListClickLine(WindowHandle list, int index, bool doubleClick);

}  // namespace wsys
