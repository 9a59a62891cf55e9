#pragma once

#include <cstdint>
#include <span>

#include "datafile/datafile.h"
#include "datafile/filesearch.h"
#include "foundation/types.h"

// Loading TIMEDATA.PAK (or SAMPLE.PAK on a first run) into the store.
namespace ov {

// The days whose activities a run reads. The activities of the other days are read, checked and
// counted against the store's memory block by block as their blocks would be (CountLocal), so
// that a load fails or succeeds as it would, but not made: the terminal agenda reads only the
// days it prints. Recurring activities, their occurrences and changed occurrences are always
// made, as are the days themselves.
struct DaysRead {
    DayNumber first = 1;
    DayNumber last = kLastDay;

    bool Holds(DayNumber day) const { return day >= first && day <= last; }
};

// Loads `data` into the store and notes what it loaded there. 1 when data was loaded. 0 with
// the status flag clear: no data (no file, or a file of an unknown kind). 0 with the status
// flag set: memory ran out. A damaged or unreadable file ends the program after its message,
// leaving the files as they are. Without the data file the user is offered TIMEDATA.BAK beside
// it when that is there, else the sample is loaded (found by `locate`).
int LoadDataFile(DataFile& data, const FileLocator& locate, Status& status, DaysRead days = {});
// The same for a file image already in memory; `sample` moves its days to the current week.
// Nothing is noted of where it came from.
int LoadDataImage(std::span<const std::uint8_t> bytes, bool sample, Status& status,
                  DaysRead days = {});

// Whether an activity record's times and duration are values the program can compute with:
// none of them is negative.
bool HasRepresentableTimes(const std::uint8_t* record);

}  // namespace ov
