#pragma once

#include <cstdint>

#include "foundation/types.h"

// Stores for the benchmarks, made with the store's own operations.
namespace ov::bench {

inline constexpr DayNumber kToday = 17003;  // Monday 20 July 2026
inline constexpr MinuteOfDay At(int hour, int minute) {
    return static_cast<MinuteOfDay>(hour * 60 + minute + 1);
}

// An empty store with the engine connected, Today = kToday at 12:00.
void FreshStore();
// Activity `index` of a working day's mix: mostly floating events, some with preferred
// begins, some fixed.
Handle NewMixedActivity(int index, std::uint8_t extraFlags = 0);
// A day of `count` such activities, appended in order, not yet retimed; its entry chain.
LocalRef DayWithEntries(DayNumber day, int count);
// A task of the mix that repeats by `kind` (on `weekdays` when weekly) and occurs on `day`.
Handle NewTask(int index, std::uint8_t kind, std::uint8_t weekdays, DayNumber day);
// Takes every entry out of the term again.
void EmptyTerm(LocalRef term);

}  // namespace ov::bench
