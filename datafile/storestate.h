#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/types.h"
#include "store/identity.h"

// The whole store as one value, to be put back later (the desktop program's undo): its image
// in the data file's layout, which the loader reads back exactly, and a fingerprint of each
// day's events, which tells the days that two states hold differently.
namespace ov {

struct StoreState {
    std::vector<std::uint8_t> image;
    // Each day that holds events, in day order, with a fingerprint of its events as they
    // stand (their titles, times, flags and alarms, in the day's order).
    std::vector<std::pair<DayNumber, std::uint64_t>> days;
    // Each day's selected event, by its position in the day from 1, which the image does not
    // keep.
    std::vector<std::pair<DayNumber, int>> selections;
    // The activities' UIDs, in the order of the data file, while the program keeps them; states
    // taken one after the other share them while they stay the same.
    std::shared_ptr<const std::vector<std::optional<Identity>>> identities;

    // The fingerprint of the day's events; 0 for a day without any.
    std::uint64_t DayPrint(DayNumber day) const;
};

// The store as it is now; `previous`, a state taken before, lends its UIDs when they are the
// same.
StoreState CaptureStore(const StoreState* previous = nullptr);
// Replaces the store by the state, with its days' selections and its activities' UIDs, keeping
// the header's days of the last save. A UID that an activity has now keeps its revision count
// as it stands, so that the state put back is a later revision of that activity than the one it
// replaces.
void RestoreStore(const StoreState& state);

}  // namespace ov
