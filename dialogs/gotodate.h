#pragma once

#include <optional>

#include "foundation/types.h"
#include "wsys/types.h"

// The go-to-date dialog: one field for the day to show, read as the terminal agenda reads its
// day ("today", "tomorrow", "fri", "12/24", ...).
namespace ov {

// Shows `last` (empty when 0) in the field; on OK returns the day typed (a text that is not a
// date beeps and keeps the dialog open, saying what a date is); nothing on Cancel.
std::optional<DayNumber> OpenGotoDateDialog(wsys::WindowHandle owner, DayNumber last);

}  // namespace ov
