#pragma once

#include <cstdint>

namespace ov {

// Days counted from Tuesday 1 January 1980 (day 1) to 31 December 2068 (day 32508); 0 is no date.
using DayNumber = std::uint16_t;
// Time of day, hour * 60 + minute + 1; 0 is no time, values above 1440 lie in the next day.
using MinuteOfDay = std::int16_t;
// The caller-owned word that every allocating operation raises to 1 when memory runs out.
using Status = std::uint16_t;
// A block of the local heap (chain links, term records, the assumptions record); 0 is none.
using LocalRef = std::uint16_t;
// A block of the global heap (activity and recurrence records, titles); 0 is none.
using Handle = std::uint16_t;

inline constexpr DayNumber kLastDay = 32508;
inline constexpr int kRevision = 207;

}  // namespace ov
