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
        return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min,         local.tm_sec,     static_cast<int>(now.tv_usec / 10000)};
    }
};

const SystemClock systemClock;
const Clock* installedClock = &systemClock;

}  // namespace

void FixedClock::Advance(long seconds, int hundredths) {
    int total = time_.hundredths + hundredths;
    seconds += total / 100;
    time_.hundredths = total % 100;
    std::tm t{};
    t.tm_year = time_.year - 1900;
    t.tm_mon = time_.month - 1;
    t.tm_mday = time_.day;
    t.tm_hour = time_.hour;
    t.tm_min = time_.minute;
    t.tm_sec = static_cast<int>(time_.second + seconds);
    timegm(&t);  // normalises the fields; no time zone is involved
    time_ = LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                      t.tm_min,         t.tm_sec,     time_.hundredths};
}

void InstallClock(const Clock* clock) { installedClock = clock != nullptr ? clock : &systemClock; }

LocalTime ReadLocalTime() { return installedClock->Now(); }

}  // namespace ov
