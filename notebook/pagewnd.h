#pragma once

#include "wsys/types.h"

// The page window's own procedure, put in front of its edit field's: PgUp and PgDn turn pages
// and control letters jump to pages; everything else goes on to the edit field.
namespace ovnb {

void TakeOverPageWindow(wsys::WindowHandle page);

}  // namespace ovnb
