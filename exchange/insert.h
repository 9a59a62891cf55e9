#pragma once

#include "exchange/calendar.h"
#include "foundation/types.h"

// Adding what an import read to the store: the one place where imported objects become
// activities, tasks, cancelled and changed occurrences, each under its object's UID.
namespace ov {

// Takes each object of the plan, as the definition dialog's commit would: one-time activities
// placed into their days, tasks with their occurrences in every existing day from today on.
// An object whose UID the store knows replaces what it brought before when it is newer (a
// higher SEQUENCE, else a later revision) and is passed over otherwise; its outcome says which.
// The objects' activities are given over to the store: the plan keeps their UIDs and outcomes.
// 1, or 0 when memory ran out (after its message); the store then holds part of the plan and
// must not be saved.
int ApplyPlan(ImportPlan& plan, Status& status);

}  // namespace ov
