#pragma once

#include "wsys/types.h"

// The week-at-a-glance dialog: how many windows the week view shows and on which weekdays.
namespace ov {

// Updates the week set on OK; leaves it as it was on Cancel (but for the proposed weekdays
// that a first opening writes).
void OpenWeekGlanceDialog(wsys::WindowHandle owner);

}  // namespace ov
