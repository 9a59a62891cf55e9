#pragma once

#include "foundation/types.h"

// The occurrences of recurring activities in the day schedules.
namespace ov {

int FillNewDay(LocalRef term, Status& status);
int AddTaskToDays(Handle task, Status& status);
int CreateOccurrence(Handle task, DayNumber day, LocalRef term, Status& status);
void RemoveTaskFromDays(Handle task);
int RemoveOccurrence(Handle task, DayNumber day, LocalRef term);
void RemoveTaskFromPastDays(Handle task);
void DeleteExceptions(Handle task);

// Connects the occurrence generator to term creation; called once before the store is used.
void ConnectEngine();

}  // namespace ov
