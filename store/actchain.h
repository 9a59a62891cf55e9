#pragma once

#include <span>
#include <string_view>

#include "foundation/types.h"

// The activity list: every activity and task in title order; a link's extra is the activity's
// day, or 4 for a task.
namespace ov {

inline constexpr DayNumber kTaskSlot = 4;

// The head of the activity list, in title order.
LocalRef ActivityList();
int AddToActivityList(Handle activity, DayNumber daySlot, Status& status);
// AddToActivityList without the walk along the list, for the loader and an import, which add
// thousands at once: the link waits, and the links waiting are put in the order that adding
// them one by one would give when the list is next read, in one pass. The terminal agenda,
// which never reads it, is spared ordering every title of the file.
int AddToActivityListUnordered(Handle activity, DayNumber daySlot, Status& status);
// Drops the links not yet put in order, with the store (ResetStore).
void ForgetUnorderedActivities();
LocalRef FindInActivityList(Handle activity);
void ResortActivity(Handle activity, DayNumber daySlot);
int RemoveFromActivityList(Handle activity);
// Puts `link` (whose item is an activity handle) into the chain of `head` after every link
// whose title compares equal or lower; shared with the task chain.
void InsertByTitle(LocalRef head, LocalRef link, std::string_view module);
// InsertByTitle of each link in turn, in one walk along the chain.
void InsertAllByTitle(LocalRef head, std::span<const LocalRef> links, std::string_view module);

}  // namespace ov
