#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// Deleting what the user selected, after the questions that confirm it, in boxes owned by the
// main window.
namespace ov {

// The selected event of a day: a one-time activity, or for a recurring one this occurrence or
// exception only, or every occurrence. 1 when something was deleted; 0 when the user said no,
// there was no event, or memory ran out (status set).
int DeleteSelectedEvent(wsys::WindowHandle owner, LocalRef entry, Status& status);
// An activity of the activities list: a recurring activity whole, an exception or a one-time
// activity. 1 when it was deleted.
int DeleteListedActivity(wsys::WindowHandle owner, Handle activity);

}  // namespace ov
