#pragma once

#include "wsys/types.h"

namespace ov {

// The "AboutBox" dialog: the program's name and version, and Ok.
void ShowAboutBox(wsys::WindowHandle owner);

}  // namespace ov
