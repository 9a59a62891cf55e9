#pragma once

#include <cstdint>

#include "foundation/types.h"

// Recurrence records and the task chain.
namespace ov {

bool OccursOn(Handle task, DayNumber day);
Handle RuleOf(const std::uint8_t* lockedActivity);
DayNumber TaskFirstDay(Handle task);
DayNumber TaskLastDay(Handle task);
int AddTask(Handle task, Status& status);
LocalRef FindTaskLink(Handle task);
// Puts the task back into title order after its title changed.
void ResortTask(Handle task);
int RemoveTask(Handle task);

}  // namespace ov
