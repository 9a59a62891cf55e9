#pragma once

#include "foundation/types.h"

// Day schedules (terms): one record per day, on one chain in strictly ascending day order,
// found by day through an index beside the chain.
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
bool OnlyOccurrences(LocalRef term);
bool AllEntriesCompleted(LocalRef term);
LocalRef FindOccurrenceEntry(Handle task, DayNumber day, Status& status);

// A term that holds nothing of its own and can be rebuilt from the task rules when asked for
// again: the purge drops it unless its day is shown.
bool HoldsNothingOfItsOwn(LocalRef term);
// The next purge looks at the term (the store check tests that every droppable term is seen).
bool AwaitsPurge(LocalRef term);
// The loader appends its terms to the chain in day order and enters each here.
void IndexLoadedTerm(LocalRef term);
// Forgets the index with the store (ResetStore).
void ResetTermIndex();

// CreateTerm gives a new day that is not before Today the occurrences of every task through
// the occurrence generator, which the engine connects (ConnectEngine in engine/betasche.h).
using DayFiller = int (*)(LocalRef term, Status& status);
void SetDayFiller(DayFiller filler);

}  // namespace ov
