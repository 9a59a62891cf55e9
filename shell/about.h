#pragma once

#include <string_view>

#include "wsys/types.h"

namespace ov {

// The "AboutBox" dialog: the program's name and version, and Ok.
void ShowAboutBox(wsys::WindowHandle owner);
// A page of the user's manual in the desktop's browser ("ov.html"), or a warning naming the
// page and why it could not be shown.
void ShowManual(std::string_view page);

}  // namespace ov
