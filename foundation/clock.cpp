/*
 * Supplies the local time from a replaceable clock and converts it to and from seconds.
 * ReadLocalTime asks the installed clock, which is the system clock until InstallClock names
 * another. SecondsOf and TimeOfSeconds treat the fields as if they were UTC, so daylight saving
 * cannot disturb a round trip; MomentOf goes through the system's time zone instead.
 */
#include "foundation/clock.h"

#include <sys/time.h>

#include <ctime>

namespace ov {
namespace {

class SystemClock : public Clock {
  public:
    LocalTime Now() const override {
        timeval now{};
        gettimeofday(&now, nullptr);
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        return LocalTime{local.tm_year + 1900,
                         local.tm_mon + 1,
                         local.tm_mday,
                         local.tm_hour,
                         local.tm_min,
                         local.tm_sec,
                         static_cast<int>(now.tv_usec / 10000)};
    }
};

const SystemClock systemClock;
const Clock* installedClock = &systemClock;

std::tm CalendarTimeOf(const LocalTime& time) {
    std::tm t{};
    t.tm_year = time.year - 1900;
    t.tm_mon = time.month - 1;
    t.tm_mday = time.day;
    t.tm_hour = time.hour;
    t.tm_min = time.minute;
    t.tm_sec = time.second;
    return t;
}

}  // namespace

long long MomentOf(const LocalTime& time) {
    std::tm t = CalendarTimeOf(time);
    t.tm_isdst = -1;  // as the zone has it that day
    return static_cast<long long>(std::mktime(&t));
}

long long SecondsOf(const LocalTime& time) {
    std::tm t = CalendarTimeOf(time);
    return static_cast<long long>(timegm(&t));
}

LocalTime TimeOfSeconds(long long seconds, int hundredths) {
    std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm t{};
    gmtime_r(&whole, &t);
    return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min,         t.tm_sec,     hundredths};
}

void FixedClock::Advance(long seconds, int hundredths) {
    // Hundredths past 99 carry into the seconds: 80 + 50 makes 130, which adds one second and
    // leaves 30.
    int total = time_.hundredths + hundredths;
    time_ = TimeOfSeconds(SecondsOf(time_) + seconds + total / 100, total % 100);
}

// Just the pointer is kept, so an installed clock must outlive its use; install null before
// destroying it.
void InstallClock(const Clock* clock) {
    installedClock = clock != nullptr ? clock : &systemClock;
}

LocalTime ReadLocalTime() {
    return installedClock->Now();
}

}  // namespace ov
