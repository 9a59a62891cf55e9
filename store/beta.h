#pragma once

#include <cstdint>
#include <span>

#include "foundation/types.h"

// Recurrence records and the task chain.
namespace ov {

bool OccursOn(Handle task, DayNumber day);
Handle RuleOf(const std::uint8_t* lockedActivity);
DayNumber TaskFirstDay(Handle task);
DayNumber TaskLastDay(Handle task);
int AddTask(Handle task, Status& status);
// AddTask of each task in turn, in one walk along the task chain: 1, or 0 when memory ran out
// (then none was added).
int AddTasks(std::span<const Handle> tasks, Status& status);
LocalRef FindTaskLink(Handle task);
// Puts the task back into title order after its title changed.
void ResortTask(Handle task);
int RemoveTask(Handle task);

}  // namespace ov
