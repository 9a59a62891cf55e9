#pragma once

#include "foundation/types.h"

// Placing events into a day's order and retiming every begin from that order.
namespace ov {

LocalRef DayEntryChain(DayNumber day, Status& status);
int RetimeDay(LocalRef entryChain);
int PlaceEntry(LocalRef entry, DayNumber day, Status& status);
LocalRef RemoveEntry(LocalRef entry);
DayNumber MoveEntryToDay(LocalRef entry, DayNumber day, Status& status);
int SwapAdjacentEntries(LocalRef first, LocalRef second);

}  // namespace ov
