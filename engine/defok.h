#pragma once

#include "engine/def.h"
#include "foundation/types.h"

// Committing a defined activity: the working copies of the define dialog become stored data.
// Every commit is whole or nothing: when one fails (the status flag set, its message shown)
// the store is as it was before it.
namespace ov {

// CommitChange when an entry or a task is refined, else CommitNew. Returns 1; the status flag
// tells whether the commit failed.
int CommitDefinition(Definition& definition, Status& status);
// Each returns 1 on success, 0 on failure (with the status flag set).
int CommitNew(Definition& definition, Status& status);
int CommitChange(Definition& definition, Status& status);
// The day the views show after committing: the definition's date, else its instance's day;
// 0 when both are 0 (the displayed day stays).
DayNumber DayShownAfterCommit(const Definition& definition);

}  // namespace ov
