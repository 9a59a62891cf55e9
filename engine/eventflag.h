#pragma once

#include <cstdint>

#include "foundation/types.h"

// Fixing, highlighting and completing an event: one flag of its activity switched on or off.
namespace ov {

// Clears `bits` on the entry's activity when it has any of them, else sets them. Setting
// Completed or FixedTime on a task occurrence first makes it an exception of its day; clearing
// them from an exception that then no longer differs from its task makes it a plain occurrence
// again. Highlighted is set on the record itself, so it marks every occurrence of a task.
// Returns 1, or 0 when there is no entry or the conversion ran out of memory (status set).
int ToggleEventFlag(LocalRef entry, std::uint8_t bits, Status& status);

}  // namespace ov
