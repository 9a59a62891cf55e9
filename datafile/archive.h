#pragma once

#include <string>

#include "datafile/datafile.h"
#include "foundation/types.h"

// The completion archive: before each save, every day whose events are all completed is
// offered for moving into the plain-text archive file of its month, beside the data file. The
// lines reach that file once the data file without the day is saved (archivejournal.h).
namespace ov {

// The month's file: "ov-Mar89.arc" for a day of March 1989.
std::string ArchiveFileName(DayNumber day);
// The event's line: date, begin, duration and name in the columns "%8s %6s %5s %s\n". A task
// occurrence is never archived (internal error ARCHIVE55).
std::string ArchiveLine(LocalRef entry, DayNumber day);

// Asks for each archivable day that `data` may offer, in day order, whether to archive it,
// and archives the days the user accepts. A day whose file cannot be written stays as it was,
// and the pass ends there: the rest are offered again at the next save. While the data file is
// read-only no day is offered. An archived day is a change of `data`. Returns 1 (0 without a
// term chain).
int ArchivePass(DataFile& data);
// Journals the lines of every event of the day for its month's file, then takes the events
// out of the store. Returns 1, or 0 after the file's message with the day unchanged.
int ArchiveDay(DataFile& data, LocalRef term);
// Takes one archived event out of the store; an exception leaves its occurrence cancelled.
void ArchiveEntry(LocalRef entry);
// Takes a day whose lines are in the archive out of the store again, as archiving it did,
// without writing its lines: a store put back from before the day was archived.
void RemoveArchivedDay(DayNumber day);
// "Unable to open archive file "NAME"." or "Error closing archive file. Disk may be FULL.",
// with the cause below it. Returns 0.
int ReportArchiveFailure(const ArchiveFailure& failure);
// Settles what an earlier run left of the archive before a save (after its message when it
// cannot be completed: false, and no day may be archived then).
bool SettleEarlierArchive(const DataFile& data);

}  // namespace ov
