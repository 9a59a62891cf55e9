#pragma once

#include "foundation/types.h"
#include "wsys/types.h"

// Entry points of the scheduler's parts that are still to be built: the alarm scan and the
// notebook launch. Each does nothing yet; the part that comes replaces its definition in
// hooks.cpp.
namespace ov {

inline constexpr int kBeginAlarms = 64;
inline constexpr int kEndAlarms = 128;

void ScanAlarms(DayNumber day, MinuteOfDay minute, int which);
void StartNotebook(wsys::WindowHandle owner);

}  // namespace ov
