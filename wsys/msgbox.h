#pragma once

#include <functional>
#include <optional>

#include "foundation/ui.h"
#include "wsys/types.h"

// Message boxes, the beep and the hourglass cursor.
namespace wsys {

// Shows the box in a nested loop (timers keep firing) and returns the button pressed.
ov::BoxAnswer MessageBox(WindowHandle owner, const ov::MessageBoxRequest& box);
void MessageBeep();

enum class Cursor { Arrow, Hourglass, IBeam };
// The cursor over every window of the program (the arrow, or the hourglass while it is busy);
// returns the cursor it replaced.
Cursor SetCursor(Cursor cursor);
Cursor CurrentCursor();
// The cursor over one window while the program is not busy: edit fields show the text cursor,
// other windows the arrow. Returns the cursor it replaced.
Cursor SetWindowCursor(WindowHandle window, Cursor cursor);
Cursor GetWindowCursor(WindowHandle window);

// The automation driver and tests take boxes and beeps over: a responder answers a box without
// showing it, a listener hears every beep.
using BoxResponder = std::function<ov::BoxAnswer(const ov::MessageBoxRequest&)>;
void SetBoxResponder(BoxResponder responder);
void SetBeepListener(std::function<void()> listener);

}  // namespace wsys
