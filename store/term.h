#pragma once

#include "foundation/types.h"

// Day schedules (terms): one record per day, on one chain in strictly ascending day order.
namespace ov {

LocalRef FindTerm(DayNumber day);
LocalRef FindOrCreateTerm(DayNumber day, Status& status);
LocalRef CreateTerm(DayNumber day, Status& status);
int FreeTerm(LocalRef term);
int PurgeTerms();
unsigned TermCount();
// 1 when the terms' days ascend strictly; a term out of order is internal error TERM212.
int ValidateTermChainOrder();
DayNumber FirstDayWithEntries();
int AdjustOccurrenceCount(DayNumber day, int change);
unsigned CountOccurrences(LocalRef link);
int OnlyOccurrences(LocalRef term);
int AllEntriesCompleted(LocalRef term);
LocalRef FindOccurrenceEntry(Handle task, DayNumber day, Status& status);

// CreateTerm gives a new day that is not before Today the occurrences of every task through
// the occurrence generator, which the engine connects (ConnectEngine in engine/betasche.h).
using DayFiller = int (*)(LocalRef term, Status& status);
void SetDayFiller(DayFiller filler);

}  // namespace ov
