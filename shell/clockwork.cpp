/*
 * Checks the system clock against the last save, times the next minute tick and words the clock
 * face. CheckSystemDate also sets the globals Today and CurrentMinute, even when it refuses the
 * date.
 */
#include "shell/clockwork.h"

#include <cstdio>

#include "foundation/dates.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "store/state.h"

namespace ov {

int CheckSystemDate() {
    Today = ReadToday();
    CurrentMinute = ReadClockMinute();
    // Only a date before 12 March 1989 returns 0; the other two cases warn and still return 1.
    if (Today < DateToDayNumber(3, 12, 1989)) {
        ShowWarning("The system date is incorrect. Please set it correctly.");
        return 0;
    }
    if (Today < HeaderLastSaveDay()) {
        ShowWarning(
            "Altering the system date may cause data file corruption. Be sure to maintain an "
            "accurate date.");
    } else if (Today == HeaderLastSaveDay() &&
               static_cast<std::int16_t>(CurrentMinute + 65) < HeaderLastSaveMinute()) {
        // The clock may lie up to 65 minutes behind: at minute 600, a last save at 665 passes and
        // one at 666 warns.
        ShowWarning(
            "Dramatically setting back the system time may cause data file corruption. Do not "
            "change the system time back and forth more than one hour.");
    }
    return 1;
}

unsigned MinuteTimerDelay(const LocalTime& now) {
    // At 12.50 seconds past the minute this gives 60000 - 12500 = 47500 milliseconds.
    return static_cast<unsigned>(60000 - (now.second * 1000 + now.hundredths * 10));
}

ClockFace ClockFaceText(const LocalTime& now) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour = now.hour % 12 == 0 ? 12 : now.hour % 12;
    char time[8];
    std::snprintf(time, sizeof time, "%d:%02d", hour, now.minute);
    DayNumber today = DateToDayNumber(now.month, now.day, now.year);
    return ClockFace{time, kDays[Weekday(today)], std::to_string(now.day)};
}

}  // namespace ov
