#pragma once

#include <optional>

#include "foundation/types.h"
#include "wsys/types.h"

// The go-to-date dialog: one field for the day to show, read as the terminal agenda reads its
// day ("today", "tomorrow", "fri", "12/24", ...).
namespace ov {

// Shows `last` (empty when 0) in the field; on OK returns the day typed, 0 when the text is not
// a date; nothing on Cancel.
std::optional<DayNumber> OpenGotoDateDialog(wsys::WindowHandle owner, DayNumber last);

}  // namespace ov
