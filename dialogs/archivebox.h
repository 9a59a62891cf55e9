#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// The "Completed Event" dialog: a completed event's name, day, begin, duration and end are
// corrected here instead of in the definition dialog.
namespace ov {

// Shows the completed event of `entry` over `owner`; on OK the event takes the values and goes
// to its (new) day at its (new) begin. Returns 1 when it committed, 2 when it was cancelled or
// nothing could be changed; the status flag is set when memory ran out.
int OpenCompletedEventDialog(wsys::WindowHandle owner, LocalRef entry, Status& status);

}  // namespace ov
