#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// The activities list view and the two titles of the header strip.
namespace ov {

void PaintActivitiesList(wsys::WindowHandle window);
// The activity-list link of the row at `y` in the list window, as its last paint laid the
// rows out; 0 below the last item.
LocalRef ListLinkAt(int y);
void SetListTitle(DayNumber day, MinuteOfDay minute);
void SetSchedulesTitle(DayNumber day, MinuteOfDay minute);

}  // namespace ov
