#pragma once

#include <span>

#include "foundation/types.h"

// Placing events into a day's order and retiming every begin from that order.
namespace ov {

LocalRef DayEntryChain(DayNumber day, Status& status);
// Recomputes the begin of every entry of the day from their order; returns 1.
int RetimeDay(LocalRef entryChain);
// Puts a new entry (its activity set) into the day where the placement rules put it (after the
// hint in its previous reference when it fits there), selects it and retimes the day. Returns
// 1, or 0 with nothing placed when the day could not be made (the status flag tells why).
int PlaceEntry(LocalRef entry, DayNumber day, Status& status);
LocalRef RemoveEntry(LocalRef entry);
DayNumber MoveEntryToDay(LocalRef entry, DayNumber day, Status& status);
// Exchanges two neighbouring entries, `first` directly before `second`. Returns 1 when it gave
// both their begins in the new order itself, 0 when the caller must retime the day for them.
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
// placements' scans. The last becomes the selected entry. Hands over the day's counts after them.
DayTally PlaceAllAndCount(LocalRef term, std::span<const LocalRef> entries);

}  // namespace ov
