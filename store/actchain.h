#pragma once

#include <string_view>

#include "foundation/types.h"

// The activity list: every activity and task in title order; a link's extra is the activity's
// day, or 4 for a task.
namespace ov {

inline constexpr DayNumber kTaskSlot = 4;

// The head of the activity list, in title order.
LocalRef ActivityList();
int AddToActivityList(Handle activity, DayNumber daySlot, Status& status);
// The loader's links (item and day slot set), in the order it read them. They are put in the
// order that adding them one by one would give the first time the list is asked for: the
// terminal agenda, which never asks, is spared ordering every title of the file.
void AddUnorderedToActivityList(LocalRef link);
// Drops the links not yet put in order, with the store (ResetStore).
void ForgetUnorderedActivities();
LocalRef FindInActivityList(Handle activity);
void ResortActivity(Handle activity, DayNumber daySlot);
int RemoveFromActivityList(Handle activity);
// Puts `link` (whose item is an activity handle) into the chain of `head` after every link
// whose title compares equal or lower; shared with the task chain.
void InsertByTitle(LocalRef head, LocalRef link, std::string_view module);

}  // namespace ov
