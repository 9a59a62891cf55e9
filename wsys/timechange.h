#pragma once

#include <string>

// The time-change message: every top-level window hears when the system clock was set or the
// time zone changed, as the program's clock-dependent work must be redone then.
namespace wsys {

// Starts watching the system clock and the time zone file for the rest of the run (the
// zone file is /etc/localtime unless a test names another).
void WatchSystemClock(const std::string& zoneFile = "/etc/localtime");
// Posts the time-change message to every top-level window.
void BroadcastTimeChange();

}  // namespace wsys
