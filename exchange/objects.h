#pragma once

#include <cstdint>
#include <vector>

#include "exchange/calendar.h"
#include "foundation/types.h"

// The store as calendar objects, for an export or a sync: each one-time activity of the days
// as it stands in its retimed schedule, and each recurring activity that goes on in them once,
// with its rule, its cancelled and changed occurrences and those placed elsewhere on a day,
// each under the UID it keeps for life (store/identity.h).
namespace ov {

struct ExportedDays {
    std::vector<CalendarObject> objects;  // the recurring activities, then the days' events
    int notFitting = 0;                   // events of the days that do not fit their schedules
    std::vector<DayNumber> notBuilt;      // days whose schedule the store's memory could not hold
};

// The objects of the days from `first` to `last`; activities without a UID yet get one as of
// `now` (seconds since 1970).
ExportedDays ObjectsOfDays(DayNumber first, DayNumber last, std::int64_t now);

// Every object of the store, for a sync: the days it holds (none is made), each recurring
// activity from its rule's first day without the occurrences that only float elsewhere, each
// piece of an object (PieceUid) apart with its origin, new UIDs as above.
std::vector<CalendarObject> ObjectsOfStore(std::int64_t now);

}  // namespace ov
