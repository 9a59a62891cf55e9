#pragma once

#include "wsys/types.h"

// The page window's own procedure, put in front of its edit field's. In both modes PgUp and
// PgDn turn pages, control letters jump to pages, and the picture is painted over the text. In
// text mode everything else goes on to the edit field; in picture mode the keys, the typing and
// the left button act on the picture instead.
namespace ovnb {

void TakeOverPageWindow(wsys::WindowHandle page);

}  // namespace ovnb
