#include "store/term.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/ui.h"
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

// The link after which a term for `day` keeps the chain in day order.
LocalRef PlaceForDay(DayNumber day) {
    LocalRef link = LinkNext(TermChain);
    if (link == 0) return TermChain;
    for (;; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        if (term == 0) InternalError(kModule, 39);
        if (TermDay(term) > day) return LinkPrevious(link);
        if (LinkNext(link) == 0) return link;
    }
}

// A term that holds nothing of its own and can be rebuilt from the task rules when asked for
// again.
bool MayDrop(LocalRef term) {
    const bool hasEntries = TermEntryCount(term) != 0;
    const bool ownContent = TermChangeCount(term) != 0 || OnlyOccurrences(term) == 0;
    if (ownContent && hasEntries) return false;
    if (Views().IsDayShown(TermDay(term))) return false;
    return !(TermDay(term) < Today && hasEntries);
}

void DropTerm(LocalRef link) {
    FreeTerm(LinkItem(link));
    UnlinkLink(link);
    FreeLocal(link);
}

}  // namespace

void SetDayFiller(DayFiller filler) {
    installedFiller = filler;
}

LocalRef FindTerm(DayNumber day) {
    if (day == 0) InternalError(kModule, 136);
    if (TermChain == 0) InternalError(kModule, 140);
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        if (term == 0) InternalError(kModule, 149);
        if (TermDay(term) == day) return term;
    }
    return 0;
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
    const LocalRef link = AllocLocal(status, kShortLink);
    if (link == 0) {
        ShowNoMemory("Couldn't add new schedule. (01)");
        return 0;
    }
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
    ValidateTermChainOrder();
    if (day >= Today && installedFiller != nullptr && installedFiller(term, status) == 0) {
        DropTerm(link);
        ShowNoMemory("Couldn't add new schedule. (04)");
        return 0;
    }
    SetTermSelectedEntry(term, LinkNext(entries));
    return term;
}

int FreeTerm(LocalRef term) {
    FreeChainLinks(TermEntries(term));
    FreeLocal(term);
    return 1;
}

int PurgeTerms() {
    if (TermChain == 0) return 0;
    LocalRef link = LinkNext(TermChain);
    while (link != 0) {
        const LocalRef following = LinkNext(link);
        if (MayDrop(LinkItem(link))) DropTerm(link);
        link = following;
    }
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

int OnlyOccurrences(LocalRef term) {
    return term != 0 && TermOccurrenceCount(term) == TermEntryCount(term) ? 1 : 0;
}

int AllEntriesCompleted(LocalRef term) {
    if (term == 0) return 0;
    LocalRef entry = LinkNext(TermEntries(term));
    if (entry == 0) return 0;
    for (; entry != 0; entry = LinkNext(entry)) {
        if ((ActivityFlags(EntryActivity(entry)) & Completed) == 0) return 0;
    }
    return 1;
}

LocalRef FindOccurrenceEntry(Handle task, DayNumber day, Status& status) {
    if (day == 0) return 0;
    const LocalRef term = FindOrCreateTerm(day, status);
    if (term == 0) return 0;
    return FindEntryOfActivity(task, TermEntries(term));
}

}  // namespace ov
