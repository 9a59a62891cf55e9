#pragma once

#include <cstdint>

#include "foundation/types.h"
#include "resources/commands.h"
#include "wsys/types.h"

// The schedule commands that the main window hands on: moving between days and schedules,
// the steps inside a day, scrolling, inserting and refining activities, juggling events to
// other days, fixing, highlighting, completing and deleting them, going to a date and the view
// commands. Numbers it does not
// know go to the default handling. Every command that changes stored data sets the change
// flag; one that runs out of memory returns 0 and changes nothing.
namespace ov {

inline constexpr DayNumber kFirstNavigableDay = 2300;

// The command message of the main window: its window, the number in wParam.
std::intptr_t ScheduleCommand(const wsys::Message& message);
// The activities list's own handling, with the command message's lParam; 1 when the command
// ends there (handled or ignored).
int ListCommand(wsys::WindowHandle mainWindow, Command command, std::intptr_t lParam,
                Status& status);
// The selected entry of the displayed day, or 0 (also while the free time after it is
// selected).
LocalRef SelectedEntry();

}  // namespace ov
