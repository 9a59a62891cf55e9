#pragma once

#include <cstdint>

#include "foundation/types.h"
#include "wsys/types.h"

// The mouse on the shown windows: a click on a row selects its window and what the row shows
// (an event, the free time after it, an item of the activities list), the wheel scrolls.
namespace ov {

// Where a click fell, as the schedule windows send it to the main window in the lParam of
// SelectRowAt and OpenRowAt: the window's index among the shown windows and the y of the point
// in its client area.
struct RowPoint {
    int windowIndex = 0;
    int y = 0;
};
std::intptr_t PackRowPoint(RowPoint point);
RowPoint UnpackRowPoint(std::intptr_t packed);

enum class Clicked { Nothing, Event, FreeTime, ListItem };

// Selects the window of the point, and the event or the free time its row shows (in the
// activities list: the item); the window shows the new selection at once.
Clicked SelectRowAt(RowPoint point);
// The minute a new activity put into the selected free time is offered to begin at; 0 when
// no free time is selected.
MinuteOfDay SelectedFreeTimeBegin();
// The wheel's steps (away from the user: positive) scroll the window by three lines each.
void WheelSchedule(wsys::WindowHandle window, int steps);

}  // namespace ov
