#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// Commands 19 (refine) and 20 (insert): the define dialog, or the completed-event dialog for a
// completed event, on what the view selects; afterwards the change flag and the displayed day.
// Each leaves the status flag set when the dialog stopped on a failure.
namespace ov {

// In the schedule views: on the selected entry (0: a new activity), or a new one after it.
void RefineScheduledActivity(wsys::WindowHandle mainWindow, LocalRef selected, Status& status);
// A new activity put into free time (after `selected`) is offered its begin, `begin`.
void InsertScheduledActivity(wsys::WindowHandle mainWindow, LocalRef selected, Status& status,
                             MinuteOfDay begin = 0);
// In the activities list: on the selected item (a recurring activity as a whole, or the
// event of any other), or a new activity.
void RefineListedActivity(wsys::WindowHandle mainWindow, Status& status);
void InsertListedActivity(wsys::WindowHandle mainWindow, Status& status);

}  // namespace ov
