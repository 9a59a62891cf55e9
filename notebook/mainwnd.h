#pragma once

#include "wsys/types.h"

// The notebook's main window: the title list above the page, the horizontal scroll bar over
// the pages, the menu's states and the window's title.
namespace ovnb {

std::intptr_t MainWindowProc(const wsys::Message& message);
// Places the title list and the page window in a client area of that size.
void LayoutChildren(int width, int height);
// Whether the profile names a printer ([windows] device); greys the printing commands if not.
void UpdatePrinterState();

}  // namespace ovnb
