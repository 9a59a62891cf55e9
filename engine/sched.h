#pragma once

#include <span>

#include "foundation/types.h"

// Placing events into a day's order and retiming every begin from that order.
namespace ov {

LocalRef DayEntryChain(DayNumber day, Status& status);
int RetimeDay(LocalRef entryChain);
int PlaceEntry(LocalRef entry, DayNumber day, Status& status);
LocalRef RemoveEntry(LocalRef entry);
DayNumber MoveEntryToDay(LocalRef entry, DayNumber day, Status& status);
int SwapAdjacentEntries(LocalRef first, LocalRef second);

// A day's entries and task occurrences, as counted by the retime that walks them anyway.
struct DayTally {
    unsigned entries = 0;
    unsigned occurrences = 0;
};
DayTally RetimeAndCount(LocalRef entryChain);
// PlaceEntry that hands over the retime's counts, taken after the entry went in: the
// occurrence generator checks its count against them instead of walking the day again.
int PlaceAndCount(LocalRef entry, DayNumber day, Status& status, DayTally& tally);
// Places new entries (each with its activity, no hint and begin 0) into the existing term one
// after another, in the order given, exactly as PlaceEntry for each would, and retimes the day
// once instead of after each: placing n entries takes the time of one retime and of the
// placements' scans. The last becomes the selected entry. Hands over the final retime's counts.
DayTally PlaceAllAndCount(LocalRef term, std::span<const LocalRef> entries);

}  // namespace ov
