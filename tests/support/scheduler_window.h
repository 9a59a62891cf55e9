#pragma once

#include "wsys/types.h"

// The scheduler's main window as the program opens it, over the store as it is: the resources,
// the window classes and the schedule views installed, the view state reset to the single
// view of today, the window shown and painted. Timers follow the installed clock.
namespace ov::test {

wsys::WindowHandle OpenSchedulerWindow();

}  // namespace ov::test
