#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// The completed-event dialog, opened by refining an event marked completed.
namespace ov {

// 1 when it committed a change, 2 when cancelled; the status flag tells a failure.
int OpenCompletedEventDialog(wsys::WindowHandle owner, LocalRef entry, Status& status);

}  // namespace ov
