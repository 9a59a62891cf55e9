#pragma once

#include <optional>
#include <string>

#include "wsys/types.h"

// A top-level window's place on the desktop, kept in the profile: its size, where it stands
// and whether it is maximised, given back at the next start within the screens there are then.
namespace wsys {

// The client area's rectangle on the screen as the window shows when neither maximised nor
// minimised, and whether it is maximised.
struct Placement {
    Rect normal;
    bool maximized = false;
};

// "left,top,width,height,maximised" of the profile; nothing for anything else.
std::optional<Placement> ParsePlacement(const std::string& text);
std::string PlacementText(const Placement& placement);
// The rectangle moved, and made smaller where it must, so that it lies inside `screen`.
Rect WithinScreen(Rect rect, const Rect& screen);

// Gives the window the place that [section] Window of the profile keeps, when there is one,
// within the screen it is on (or the first screen), and writes its place there when the window
// is destroyed. Called before the window is first shown.
void RememberPlacement(WindowHandle window, const std::string& section);
// Writes the window's place now: a program that ends without destroying its window.
void KeepPlacement(WindowHandle window);

}  // namespace wsys
