#pragma once

#include "foundation/types.h"

// The occurrences of recurring activities in the day schedules.
namespace ov {

int FillNewDay(LocalRef term, Status& status);
// All or nothing: when memory runs out, the occurrences it placed go again.
int AddTaskToDays(Handle task, Status& status);
int CreateOccurrence(Handle task, DayNumber day, LocalRef term, Status& status);
void RemoveTaskFromDays(Handle task);
int RemoveOccurrence(Handle task, DayNumber day, LocalRef term);
// RemoveOccurrence without freeing: the occurrence's entry, out of its day, or 0 when none was
// due. PlaceOccurrence puts such an entry (or a new one) into the term; it allocates nothing
// when the term's day exists.
LocalRef DetachOccurrence(Handle task, DayNumber day, LocalRef term);
int PlaceOccurrence(LocalRef entry, LocalRef term, Status& status);
void RemoveTaskFromPastDays(Handle task);
// Days from `first` to `last` that were past (the clock was set back since they were made, or
// since the data file was saved) kept what their rules gave then; as days from today on they
// hold what the rules give now: an older rule's occurrence becomes the exception of its day,
// and a rule's missing occurrence is placed. 0 when memory ran out.
int BringDaysToTheirRules(DayNumber first, DayNumber last, Status& status);
void DeleteExceptions(Handle task);

// Connects the occurrence generator to term creation; called once before the store is used.
void ConnectEngine();

}  // namespace ov
