#pragma once

#include "store/records.h"
#include "wsys/types.h"

// The alarm dialog: when an activity's alarm rings, edited on the working record.
namespace ov {

void OpenAlarmDialog(wsys::WindowHandle owner, ActivityImage& working);

}  // namespace ov
