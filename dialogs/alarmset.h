#pragma once

#include <cstdint>

#include "store/records.h"
#include "wsys/types.h"

// The alarm dialogs: "AlarmSet", where an activity's alarm is set, and "Snooze", where an alarm
// that went off is put off by some minutes.
namespace ov {

// The alarm of the working activity: some minutes before or after its scheduled begin, its
// scheduled end or both (the begin when neither was chosen yet). OK turns the alarm on and
// clears its snooze; Cancel gives the record back as it was.
void OpenAlarmDialog(wsys::WindowHandle owner, ActivityImage& working);

// The minutes to repeat an alarm in: `snoozeMinutes` is the program's last number (shown as 5
// while 0) and follows what is typed. Returns it on OK, 0 on Cancel. More than `mostMinutes`
// (as far as the alarm can be put off; no limit below 1) are refused.
int OpenSnoozeDialog(wsys::WindowHandle owner, std::uint16_t& snoozeMinutes, int mostMinutes);

}  // namespace ov
