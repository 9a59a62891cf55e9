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

// The cursor over every window of the program (the arrow, or the hourglass while it is busy);
// returns the cursor it replaced.
Cursor SetCursor(Cursor cursor);
Cursor CurrentCursor();

// The hourglass for the length of a scope, then the cursor it replaced.
class WaitCursor {
  public:
    WaitCursor() : previous_(SetCursor(Cursor::Hourglass)) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    Cursor previous_;
};

// The automation driver and tests take boxes and beeps over: a responder answers a box without
// showing it, a listener hears every beep.
using BoxResponder = std::function<ov::BoxAnswer(const ov::MessageBoxRequest&)>;
void SetBoxResponder(BoxResponder responder);
void SetBeepListener(std::function<void()> listener);

}  // namespace wsys
