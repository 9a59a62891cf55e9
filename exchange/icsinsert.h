#pragma once

#include "exchange/calendar.h"
#include "foundation/types.h"

// Adding what an import read to the store: the one place where imported events become
// activities, tasks, cancelled and changed occurrences.
namespace ov {

// Adds every activity of the plan, each as the definition dialog's commit would: one-time
// activities placed into their days, tasks with their occurrences in every existing day from
// today on. 1, or 0 when memory ran out (after its message); the store then holds part of the
// plan and must not be saved.
int InsertPlan(const ImportPlan& plan, Status& status);

}  // namespace ov
