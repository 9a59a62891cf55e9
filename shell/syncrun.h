#pragma once

#include <cstdint>

#include "wsys/types.h"

// The desktop program's sync with the calendar server, when the profile's [sync] section sets
// one up: at the start, every `interval` minutes and at the close. The sync command runs in the
// background while the window goes on answering; the calendar folder is then read and written
// on the program's one thread, never while a dialog or a box is open. A failure says why once
// (until a sync succeeds again) and is tried again at the next interval.
namespace ov {

// Reads the settings and starts the first sync.
void StartSyncing(wsys::WindowHandle window);
// The minute tick: a sync when the interval is over, and one that waits for a dialog to close.
void SyncOnTick(wsys::WindowHandle window);
// The User message of a finished sync command (its number in wParam).
void SyncCommandEnded(wsys::WindowHandle window, std::intptr_t process);
// The close: waits for a sync under way, then syncs once more, waiting for the command.
void SyncAtClose(wsys::WindowHandle window);

}  // namespace ov
