#include "store/term.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "store/dayindex.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kTerm;

DayFiller installedFiller = nullptr;

LocalRef FirstTermLink() {
    return TermChain == 0 ? 0 : LinkNext(TermChain);
}

// The link after which a term for `day` keeps the chain in day order: the link of the
// nearest earlier term, or the head.
LocalRef PlaceForDay(DayNumber day) {
    const DayNumber before = IndexedDayBefore(day);
    if (before == 0) return TermChain;
    const LocalRef term = IndexedTerm(before);
    const LocalRef link = TermOwnLink(term);
    if (LinkItem(link) != term) InternalError(kModule, 39);
    return link;
}

// The chain stays in day order when the new link's neighbours are an earlier and a later day:
// every other change of the chain removes a term or is the loader's, which reads days in order.
void ValidateNewTermPlace(LocalRef link) {
    const DayNumber day = TermDay(LinkItem(link));
    const LocalRef previous = LinkPrevious(link);
    const LocalRef next = LinkNext(link);
    if (previous != TermChain && TermDay(LinkItem(previous)) >= day) InternalError(kModule, 212);
    if (next != 0 && TermDay(LinkItem(next)) <= day) InternalError(kModule, 212);
}

void DropTerm(LocalRef link) {
    FreeTerm(LinkItem(link));
    UnlinkLink(link);
    FreeLocal(link);
}

// The purge looks only at the days marked for it: a term is marked whenever one of its counts
// changes, when it is made or loaded, and while it is kept only because it is shown. Nothing
// else makes a term droppable, except the clock going back, which marks them all.
DayNumber purgedOnDay = 0;  // Today at the last purge

void MarkEveryTerm() {
    for (LocalRef link = FirstTermLink(); link != 0; link = LinkNext(link))
        MarkForPurge(TermDay(LinkItem(link)));
}

void PurgeDay(DayNumber day) {
    const LocalRef term = IndexedTerm(day);
    if (term == 0 || !HoldsNothingOfItsOwn(term)) return;
    if (Views().IsDayShown(day)) {
        MarkForPurge(day);
        return;
    }
    DropTerm(TermOwnLink(term));
}

}  // namespace

void SetDayFiller(DayFiller filler) {
    installedFiller = filler;
}

LocalRef FindTerm(DayNumber day) {
    if (day == 0) InternalError(kModule, 136);
    if (TermChain == 0) InternalError(kModule, 140);
    const LocalRef term = IndexedTerm(day);
    if (term == 0) return 0;
    const LocalRef link = TermOwnLink(term);
    if (LocalBytes(link) == nullptr || LinkItem(link) != term) InternalError(kModule, 149);
    return term;
}

LocalRef FindOrCreateTerm(DayNumber day, Status& status) {
    LocalRef term = FindTerm(day);
    return term != 0 ? term : CreateTerm(day, status);
}

LocalRef CreateTerm(DayNumber day, Status& status) {
    // A day past the last one can be shown but is never stored: the loader refuses it.
    if (day > kLastDay) return 0;
    PurgeTerms();
    if (TermChain == 0) InternalError(kModule, 30);
    const LocalRef place = PlaceForDay(day);
    const LocalRef link = AllocLocalOrReport(status, kShortLink, "Couldn't add new schedule. (01)");
    if (link == 0) return 0;
    const LocalRef term = AllocLocal(status, kTermSize);
    if (term == 0) {
        FreeLocal(link);
        ShowNoMemory("Couldn't add new schedule. (02)");
        return 0;
    }
    SetTermDay(term, day);
    const LocalRef entries = CreateChain(status);
    if (entries == 0) {
        FreeLocal(link);
        FreeLocal(term);
        ShowNoMemory("Couldn't add new schedule. (03)");
        return 0;
    }
    SetLinkItem(entries, term);
    SetTermEntries(term, entries);
    SetTermOwnLink(term, link);
    SetTermEntryCount(term, 0);
    SetLinkItem(link, term);
    InsertLinkAfter(link, place);
    IndexTerm(day, term);
    ValidateNewTermPlace(link);
    if (day >= Today && installedFiller != nullptr && installedFiller(term, status) == 0) {
        DropTerm(link);
        ShowNoMemory("Couldn't add new schedule. (04)");
        return 0;
    }
    SetTermSelectedEntry(term, LinkNext(entries));
    return term;
}

int FreeTerm(LocalRef term) {
    if (IndexedTerm(TermDay(term)) == term) UnindexTerm(TermDay(term));
    FreeChainLinks(TermEntries(term));
    FreeLocal(term);
    return 1;
}

void ResetTermIndex() {
    ResetDayIndex();
    purgedOnDay = 0;
}

void IndexLoadedTerm(LocalRef term) {
    IndexTerm(TermDay(term), term);
    MarkForPurge(TermDay(term));
}

bool HoldsNothingOfItsOwn(LocalRef term) {
    const bool hasEntries = TermEntryCount(term) != 0;
    const bool ownContent = TermChangeCount(term) != 0 || !OnlyOccurrences(term);
    return !(ownContent && hasEntries) && !(TermDay(term) < Today && hasEntries);
}

bool AwaitsPurge(LocalRef term) {
    return Today < purgedOnDay || PurgeMarks().Contains(TermDay(term));
}

int PurgeTerms() {
    if (TermChain == 0) return 0;
    if (Today < purgedOnDay) MarkEveryTerm();
    purgedOnDay = Today;
    PurgeMarks().Drain(PurgeDay);
    return 1;
}

unsigned TermCount() {
    return CountLinks(FirstTermLink());
}

int ValidateTermChainOrder() {
    DayNumber previous = 0;
    for (LocalRef link = FirstTermLink(); link != 0; link = LinkNext(link)) {
        const DayNumber day = TermDay(LinkItem(link));
        if (day <= previous) InternalError(kModule, 212);
        previous = day;
    }
    return 1;
}

DayNumber FirstDayWithEntries() {
    for (LocalRef link = FirstTermLink(); link != 0; link = LinkNext(link)) {
        const LocalRef term = LinkItem(link);
        if (term == 0) break;
        if (LinkNext(TermEntries(term)) != 0) return TermDay(term);
    }
    return Today;
}

int AdjustOccurrenceCount(DayNumber day, int change) {
    const LocalRef term = FindTerm(day);
    if (term == 0) InternalError(modules::kBeta, 252);
    const auto count = static_cast<std::uint16_t>(TermOccurrenceCount(term) + change);
    SetTermOccurrenceCount(term, count);
    return count;
}

unsigned CountOccurrences(LocalRef link) {
    unsigned count = 0;
    for (LocalRef entry = LinkNext(link); entry != 0; entry = LinkNext(entry)) {
        if ((ActivityFlags(EntryActivity(entry)) & Task) != 0) ++count;
    }
    return count;
}

bool OnlyOccurrences(LocalRef term) {
    return term != 0 && TermOccurrenceCount(term) == TermEntryCount(term);
}

bool AllEntriesCompleted(LocalRef term) {
    if (term == 0) return false;
    LocalRef entry = LinkNext(TermEntries(term));
    if (entry == 0) return false;
    for (; entry != 0; entry = LinkNext(entry)) {
        if ((ActivityFlags(EntryActivity(entry)) & Completed) == 0) return false;
    }
    return true;
}

LocalRef FindOccurrenceEntry(Handle task, DayNumber day, Status& status) {
    if (day == 0) return 0;
    const LocalRef term = FindOrCreateTerm(day, status);
    if (term == 0) return 0;
    return FindEntryOfActivity(task, TermEntries(term));
}

}  // namespace ov
