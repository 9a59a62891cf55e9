#pragma once

#include "resources/commands.h"
#include "wsys/types.h"

// Steps inside the shown schedules: the selection to the prior or next event or list item,
// the selected event earlier or later in its day, and scrolling.
namespace ov {

// Selects the shown schedule window of the index: the displayed day becomes its day, and the
// two windows show the selection moved. Nothing when it is selected already.
void SelectScheduleWindow(int index);
// Commands PriorEvent and NextEvent; any other is a fault.
void MoveSelection(Command command);
void MoveListSelection(Command command);
// Commands MoveEventEarlier and MoveEventLater; 1 when the event moved, 0 after a beep.
int MoveEntryInDay(Command command);

enum ScrollCode {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kToTop = 6,
    kToBottom = 7,
};
void ScrollSchedule(wsys::WindowHandle window, int code, int position);

}  // namespace ov
