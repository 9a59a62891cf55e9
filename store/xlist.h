#pragma once

#include "foundation/types.h"

// A task's exception list: one xentry per day whose occurrence was changed (extra: the
// exception's term entry) or cancelled (extra: 0), in strictly ascending day order.
namespace ov {

int AddException(Handle task, DayNumber day, LocalRef entry, Status& status);
LocalRef FindException(Handle task, DayNumber day);
LocalRef SetExceptionEntry(Handle task, DayNumber day, LocalRef entry);
int RemoveException(Handle task, DayNumber day);
int PurgePastCancellations(Handle task);
int PurgeAllPastCancellations(LocalRef taskChainHead);
// 1 when the list's days ascend strictly; an xentry out of order is internal error XLIST27.
int ValidateExceptionListOrder(LocalRef head);

}  // namespace ov
