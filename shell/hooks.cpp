#include "shell/hooks.h"

namespace ov {

wsys::WindowHandle CalendarWindow() {
    return 0;
}

void OpenCalendar(wsys::WindowHandle, const wsys::Rect&) {}

void UpdateCalendar(DayNumber) {}

void OpenDefaultsDialog(wsys::WindowHandle) {}

}  // namespace ov
