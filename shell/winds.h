#pragma once

#include <cstdint>
#include <vector>

#include "foundation/types.h"
#include "resources/commands.h"
#include "wsys/types.h"

// The child windows of the main window: the header strip and one to seven schedule windows
// side by side, rebuilt at every paint of the main window; the view commands and the
// navigation steps that give a window another day.
namespace ov {

inline constexpr const char* kScheduleClass = "ScheduleClass";
inline constexpr int kHeaderStripId = 99;

std::intptr_t ScheduleWindowProc(const wsys::Message& message);
void BuildViews(wsys::WindowHandle mainWindow);

// Left edges and widths of n side-by-side windows across a client width; neighbouring
// borders overlap by one pixel.
struct Span {
    int x = 0;
    int width = 0;
};
std::vector<Span> SideBySideSpans(int clientWidth, int count);

// Shows `day` in the window (in the week view: re-flows the week set from the displayed day).
void ShowDay(wsys::WindowHandle window, DayNumber day);

// Re-flowing the week set: its windows show the set's weekdays from a start day on, each slot
// cleared and its window repainted. Each returns the day of the selected window.
DayNumber StepWeekSetFrom(DayNumber start);
DayNumber StepWeekSetToToday();
// The set starts at the next, or the previous, of its weekdays after or before its first day.
DayNumber StepWeekSetToNextDay();
DayNumber StepWeekSetToPriorDay();
// The set starts `days` after (or before) its first day: the week steps, 7 and -7.
DayNumber StepWeekSetByDays(int days);

// The view commands: SingleSchedule, MultipleSchedules, ActivitiesList, NoSchedules,
// WeekAtAGlance and TwoSchedules..SevenSchedules.
bool IsViewCommand(Command command);
void ViewCommand(wsys::WindowHandle mainWindow, Command command);

// The commands that act on a day's events or step between days, greyed in the list views.
enum class DayCommands { Available, Greyed };
void SetViewCommandAvailability(wsys::WindowHandle mainWindow, DayCommands availability);

}  // namespace ov
