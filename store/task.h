#pragma once

#include "foundation/types.h"

// Task occurrences turned into exceptions and back.
namespace ov {

DayNumber DayOfEntry(LocalRef entry);
Handle ConvertToException(LocalRef entry, Status& status);
bool ExceptionMatchesTask(LocalRef entry);
void RevertException(LocalRef entry);

}  // namespace ov
