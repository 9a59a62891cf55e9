#pragma once

#include <array>
#include <vector>

#include "foundation/types.h"
#include "shell/viewstate.h"
#include "wsys/types.h"

// The child windows of the main window: the header strip and one to seven schedule windows
// side by side, rebuilt at every paint of the main window; the view commands and the
// navigation steps that give a window another day.
namespace ov {

inline constexpr int kHeaderStripId = 99;

inline wsys::WindowHandle HeaderStrip = 0;
inline std::array<wsys::WindowHandle, 7> ScheduleWindows{};
inline int ShownScheduleCount = 0;
inline int SelectedScheduleIndex = 0;
inline int ClientWidth = 0;
inline ScheduleSet* CurrentSet = &DaySet;

std::intptr_t ScheduleWindowProc(const wsys::Message& message);
void BuildViews(wsys::WindowHandle mainWindow);

// Left edges and widths of n side-by-side windows across a client width; neighbouring
// borders overlap by one pixel.
struct Span {
    int x = 0;
    int width = 0;
};
std::vector<Span> SideBySideSpans(int clientWidth, int count);

wsys::WindowHandle SelectedScheduleWindow();
// The slot a shown schedule window displays, with its index; any other handle is a fault.
ScheduleSlot& SlotOfWindow(wsys::WindowHandle window, int* index = nullptr);
bool IsShownScheduleWindow(wsys::WindowHandle window);
DayNumber DayOfWindow(wsys::WindowHandle window);
void ShowDay(wsys::WindowHandle window, DayNumber day);
DayNumber StepWeekSet(int step);
// The week set's window count; a set never chosen (its dialog cancelled) shows two.
int WeekWindowCount();

// The selected entry of the displayed day, or 0.
LocalRef SelectedEntry();

// Commands 31..35 and 43..48.
void ViewCommand(wsys::WindowHandle mainWindow, int command);
void SetViewCommandAvailability(wsys::WindowHandle mainWindow, bool available);

}  // namespace ov
