#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// The activities list view and the two titles of the header strip.
namespace ov {

void PaintActivitiesList(wsys::WindowHandle window);
void SetListTitle(DayNumber day, MinuteOfDay minute);
void SetSchedulesTitle(DayNumber day, MinuteOfDay minute);

}  // namespace ov
