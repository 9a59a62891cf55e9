#pragma once

#include <string>

#include "foundation/types.h"
#include "wsys/types.h"

// The scheduler's main window: its procedure, the minute timer and the clock it shows while
// minimised.
namespace ov {

inline constexpr const char* kMainClass = "Orvandel 2.0";
inline constexpr const char* kMainTitle = "Orvandel";
inline constexpr unsigned kMinuteTimer = 1;

std::intptr_t MainWindowProc(const wsys::Message& message);
// Arms timer 1 for the next whole minute; 0 after the message when the window system refuses.
int ArmMinuteTimer(wsys::WindowHandle window);
// Whether a top-level window of any of our programs, other than `start`, has a title that
// begins with `text` (at most its first 30 characters, ignoring case).
bool FindWindowByTitlePrefix(wsys::WindowHandle start, const std::string& text);
// The tick work: today and the current minute refreshed, today retimed.
void MinuteRefresh(MinuteOfDay minute);

}  // namespace ov
