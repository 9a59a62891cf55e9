#pragma once

#include "wsys/types.h"

// The scroll bar a window was created with (CreateParams::scrollBars): the program sets its
// range and position; the user's clicks and drags arrive as HScroll or VScroll messages with a
// ScrollCode, and the bar does not move by itself except for its thumb while it is dragged.
// A bar whose range is empty (minimum equal to maximum) is shown disabled.
namespace wsys {

struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};

void SetScrollRange(WindowHandle window, int minimum, int maximum);
ScrollRange GetScrollRange(WindowHandle window);
void SetScrollPos(WindowHandle window, int position);
int GetScrollPos(WindowHandle window);
bool HasScrollBar(WindowHandle window);

// What the mouse can do on a bar, for the automation driver.
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Drag };
// Does it as the mouse would, the button released at the end; Drag moves the thumb to
// `position`.
void ScrollLikeTheMouse(WindowHandle window, ScrollAction action, int position = 0);

}  // namespace wsys
