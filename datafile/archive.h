#pragma once

#include <string>

#include "datafile/datafile.h"
#include "foundation/types.h"

// The completion archive: before each save, every day whose events are all completed is
// offered for moving into the plain-text archive file of its month, beside the data file. An
// event leaves the store only once its line is safely in that file.
namespace ov {

// The month's file: "ov-Mar89.arc" for a day of March 1989.
std::string ArchiveFileName(DayNumber day);
// The event's line: date, begin, duration and name in the columns "%8s %6s %5s %s\n". A task
// occurrence is never archived (internal error ARCHIVE55).
std::string ArchiveLine(LocalRef entry, DayNumber day);

// Asks for each archivable day that `data` may offer, in day order, whether to archive it,
// and archives the days the user accepts. A day whose file cannot be written stays as it was, and
// the pass ends there: the rest are offered again at the next save. An archived day is a change of
// `data`. Returns 1 (0 without a term chain).
int ArchivePass(DataFile& data);
// Appends the lines of every event of the day to its month's file, then takes the events out
// of the store. Returns 1, or 0 after the file's message with the day unchanged.
int ArchiveDay(const DataFile& data, LocalRef term);
// Takes one archived event out of the store; an exception leaves its occurrence cancelled.
void ArchiveEntry(LocalRef entry);
// Takes a day whose lines are in the archive out of the store again, as archiving it did,
// without writing its lines: a store put back from before the day was archived.
void RemoveArchivedDay(DayNumber day);
// Adds the lines to the end of the day's month file, all of them or none: the file is the
// previous one or the previous one with every line added, even after a crash or on a full
// disk. Returns 1, or 0 after its message.
int WriteArchiveLines(const DataFile& data, DayNumber day, const std::string& lines);

}  // namespace ov
