/*
 * Both functions have empty bodies: they ignore their arguments and return.
 */
#include "shell/hooks.h"

namespace ov {

void ScanAlarms(DayNumber, MinuteOfDay, int) {}

void StartNotebook(wsys::WindowHandle) {}

}  // namespace ov
