#pragma once

#include "foundation/types.h"

// The four ways of deleting what the user selected, and the entry removal they share.
namespace ov {

void DeleteEntry(LocalRef entry);
void DeleteActivityEntry(LocalRef entry);
void DeleteException(LocalRef entry);
int CancelOccurrence(LocalRef entry, Status& status);
void DeleteTaskEverywhere(LocalRef entry);
// The recurring activity with its occurrences, exceptions and cancellations, on every day.
void DeleteTask(Handle task);

}  // namespace ov
