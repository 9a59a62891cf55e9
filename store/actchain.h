#pragma once

#include <string_view>

#include "foundation/types.h"

// The activity list: every activity and task in title order; a link's extra is the activity's
// day, or 4 for a task.
namespace ov {

inline constexpr DayNumber kTaskSlot = 4;

int AddToActivityList(Handle activity, DayNumber daySlot, Status& status);
LocalRef FindInActivityList(Handle activity);
void ResortActivity(Handle activity, DayNumber daySlot);
int RemoveFromActivityList(Handle activity);
// Puts `link` (whose item is an activity handle) into the chain of `head` after every link
// whose title compares equal or lower; shared with the task chain.
void InsertByTitle(LocalRef head, LocalRef link, std::string_view module);

}  // namespace ov
