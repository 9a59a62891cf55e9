#pragma once

#include "foundation/types.h"

// Task occurrences turned into exceptions and back.
namespace ov {

DayNumber DayOfEntry(LocalRef entry);
Handle ConvertToException(LocalRef entry, Status& status);
// From today on every occurrence lies on a day its task's rule gives: a plain occurrence on the
// days from `first` to `last` that its rule does not give (an older rule's, kept by a day that
// was past: in a file of an earlier build, or when the clock was set back) becomes the
// exception of its day, as the user sees it. Otherwise no removal of the task's occurrences
// would find it, and remaking its day from the rule would drop it. 0 when memory ran out.
int KeepOccurrencesOffTheirRules(DayNumber first, DayNumber last, Status& status);
bool ExceptionMatchesTask(LocalRef entry);
void RevertException(LocalRef entry);

}  // namespace ov
