#pragma once

#include "wsys/msgbox.h"

namespace ovnb {

// The hourglass for the length of a scope.
class WaitCursor {
  public:
    WaitCursor() : previous_(wsys::SetCursor(wsys::Cursor::Hourglass)) {}
    ~WaitCursor() { wsys::SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    wsys::Cursor previous_;
};

}  // namespace ovnb
