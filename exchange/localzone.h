#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "foundation/types.h"

// The system's local time: its time zone's name, and conversions between a moment and the
// local day and minute of the day, by the C library's rules for the zone (TZ, /etc/localtime).
namespace ov {

struct LocalMoment {
    DayNumber day = 0;
    MinuteOfDay minute = 0;  // 1 is 00:00
};

// The zone's name in the time zone database ("Europe/Berlin"), or empty when the system does
// not tell it.
std::string SystemZoneName();

// The local day and minute of a moment; nothing outside the days the scheduler keeps.
std::optional<LocalMoment> LocalMomentOf(std::time_t moment);
// The moment of a local day and minute (a minute above 1440 lies in the following day).
std::time_t MomentOfLocal(DayNumber day, MinuteOfDay minute);

}  // namespace ov
