/*
 * Keeps the day schedules' entries for recurring activities in step with the task chain. A task
 * gets an entry on a day when OccursOn holds and FindException finds nothing for that day.
 * FillNewDay does this for one term and the whole task chain; AddTaskToDays and RemoveTaskFromDays
 * do their work for one task over the existing terms from Today on. Each entry placed or removed
 * here also changes its term's stored occurrence count, which is compared with a recount at once.
 * ConnectEngine hands FillNewDay to the store and has to run before terms are created.
 */
#include "engine/betasche.h"

#include <cstdint>
#include <vector>

#include "engine/deletion.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kBetasche;

// The first code when the stored occurrence count is above the recount, the second when it
// is below.
void ChangeOccurrenceCount(LocalRef term, int change, unsigned recount, int aboveCode,
                           int belowCode) {
    // The sum is cut to 16 bits: taking 1 from a stored 0 gives 65535, which against a recount of
    // 0 is reported with aboveCode.
    SetTermOccurrenceCount(term, static_cast<std::uint16_t>(TermOccurrenceCount(term) + change));
    unsigned count = TermOccurrenceCount(term);
    if (count > recount) InternalError(kModule, aboveCode);
    if (count < recount) InternalError(kModule, belowCode);
}

// Recounts the term's entries itself, so the entry in question must already be in or out of the
// list when this is called.
void ChangeOccurrenceCount(LocalRef term, int change, int aboveCode, int belowCode) {
    ChangeOccurrenceCount(term, change, CountOccurrences(TermEntries(term)), aboveCode, belowCode);
}

DayNumber DayOfTerm(LocalRef term, int zeroCode) {
    DayNumber day = TermDay(term);
    if (day == 0) InternalError(kModule, zeroCode);
    return day;
}

// The order matters: the entry leaves the list before the recount, so that a stored 3 and the
// recount both become 2, and it is freed last.
void RemoveOccurrenceEntry(LocalRef term, LocalRef entry, int aboveCode, int belowCode) {
    RemoveEntry(entry);
    ChangeOccurrenceCount(term, -1, aboveCode, belowCode);
    FreeLocal(entry);
}

struct ExceptionList {
    LocalRef head = 0;
    std::uint16_t count = 0;
};

// The exceptions hang on the rule, which is reached through the activity record, so both records
// are locked. Head and count are copied out so that the caller can free links with neither lock
// held.
ExceptionList ReadExceptionList(Handle task) {
    const std::uint8_t* activity = LockRecord(task);
    if (activity == nullptr) InternalError(kModule, 233);
    Handle rule = TaskRef(activity);
    const std::uint8_t* bytes = LockRule(rule);
    if (bytes == nullptr) InternalError(kModule, 236);
    ExceptionList list{RuleExceptions(bytes), RuleExceptionCount(bytes)};
    UnlockRule(rule);
    UnlockRecord(task);
    return list;
}

void WriteExceptionCount(Handle task, std::uint16_t count) {
    std::uint8_t* activity = LockRecord(task);
    if (activity == nullptr) InternalError(kModule, 233);
    Handle rule = TaskRef(activity);
    std::uint8_t* bytes = LockRule(rule);
    if (bytes == nullptr) InternalError(kModule, 236);
    SetRuleExceptionCount(bytes, count);
    UnlockRule(rule);
    UnlockRecord(task);
}

// The occurrences go in one after another in task-chain order, as CreateOccurrence for each
// would place them, with one retime of the day at the end.
void PlaceOccurrences(LocalRef term, const std::vector<LocalRef>& entries) {
    const DayTally tally = PlaceAllAndCount(term, entries);
    // With 2 occurrences stored and 3 entries placed, the recount must be 5. An empty list leaves
    // the stored count alone and unchecked.
    if (!entries.empty())
        ChangeOccurrenceCount(term, static_cast<int>(entries.size()), tally.occurrences, 143, 145);
}

}  // namespace

int FillNewDay(LocalRef term, Status& status) {
    if (term == 0) InternalError(kModule, 70);
    DayNumber day = TermDay(term);
    std::vector<LocalRef> entries;
    // TaskChain is the chain's head and carries no task, so the walk starts at the link after it;
    // the term chain and the entry lists are walked in the same way.
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link)) {
        Handle task = LinkItem(link);
        if (!OccursOn(task, day) || FindException(task, day) != 0) continue;
        LocalRef entry = AllocLocal(status, kLongLink);
        if (status != 0) {
            // What was placed before memory ran out stays, as it would one by one.
            FreeLocal(entry);
            PlaceOccurrences(term, entries);
            ShowNoMemory("Unable to create task occurrence");
            return 0;
        }
        SetEntryActivity(entry, task);
        entries.push_back(entry);
    }
    PlaceOccurrences(term, entries);
    return 1;
}

int AddTaskToDays(Handle task, Status& status) {
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        DayNumber day = DayOfTerm(term, 99);
        if (day < Today) continue;
        // CreateOccurrence returns 0 both when nothing is due and when it fails, and only the
        // status tells the two apart. The status must therefore be 0 on entry, or the first day
        // without an occurrence would count as a failure.
        if (CreateOccurrence(task, day, term, status) != 0 || status == 0) continue;
        // A task on some of its days only would meet a day without its occurrence when it is
        // next removed: the days done so far lose theirs again.
        for (LocalRef done = LinkNext(TermChain); done != link; done = LinkNext(done)) {
            LocalRef doneTerm = LinkItem(done);
            // Days on which the task was not due need no test here, because DetachOccurrence
            // applies the rule and exception checks again and returns 0 for them. The failed day
            // itself is left out, as CreateOccurrence keeps nothing there.
            if (TermDay(doneTerm) >= Today) RemoveOccurrence(task, TermDay(doneTerm), doneTerm);
        }
        return 0;
    }
    return 1;
}

int CreateOccurrence(Handle task, DayNumber day, LocalRef term, Status& status) {
    if (!OccursOn(task, day) || FindException(task, day) != 0) return 0;
    LocalRef entry = AllocLocal(status, kLongLink);
    if (status != 0) {
        ShowNoMemory("Unable to create task occurrence");
        return 0;
    }
    SetEntryActivity(entry, task);
    // Until it is placed the entry belongs to this function, which must free it on failure;
    // afterwards the term's list holds it.
    if (PlaceOccurrence(entry, term, status) == 0) {
        FreeLocal(entry);
        return 0;
    }
    return 1;
}

int PlaceOccurrence(LocalRef entry, LocalRef term, Status& status) {
    DayTally tally;
    if (PlaceAndCount(entry, TermDay(term), status, tally) == 0) return 0;
    // The recount comes from the tally that PlaceAndCount filled in, so the entries are not walked
    // a second time.
    ChangeOccurrenceCount(term, 1, tally.occurrences, 143, 145);
    return 1;
}

void RemoveTaskFromDays(Handle task) {
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        DayNumber day = DayOfTerm(term, 163);
        if (day >= Today) RemoveOccurrence(task, day, term);
    }
}

int RemoveOccurrence(Handle task, DayNumber day, LocalRef term) {
    const LocalRef entry = DetachOccurrence(task, day, term);
    if (entry == 0) return 0;
    FreeLocal(entry);
    return 1;
}

// Must run while the task's rule and exceptions are still those under which the entry was placed.
// If the rule no longer covers the day, or the day already has an exception, this returns 0 and
// the entry stays in the list; if a changed rule newly covers the day, the missing entry is an
// internal error.
LocalRef DetachOccurrence(Handle task, DayNumber day, LocalRef term) {
    if (term == 0) return 0;
    // The rule is consulted from today on only. On a past day without an exception the task is
    // expected to have its entry, whatever the rule says now.
    if (day >= Today && !OccursOn(task, day)) return 0;
    if (FindException(task, day) != 0) return 0;
    LocalRef entry = FindEntryOfActivity(task, TermEntries(term));
    if (entry == 0) InternalError(kModule, 218);
    RemoveEntry(entry);
    ChangeOccurrenceCount(term, -1, 209, 211);
    return entry;
}

void RemoveTaskFromPastDays(Handle task) {
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        // Returning here relies on the term chain being in ascending order of days: no past day
        // can follow the first one at or after Today.
        if (DayOfTerm(term, 276) >= Today) return;
        LocalRef entry = LinkNext(TermEntries(term));
        while (entry != 0) {
            // The successor is read first because the entry may be freed below.
            LocalRef next = LinkNext(entry);
            if (EntryActivity(entry) == task) RemoveOccurrenceEntry(term, entry, 290, 292);
            entry = next;
        }
    }
}

int BringDaysToTheirRules(DayNumber first, DayNumber last, Status& status) {
    // Has to come first: it turns occurrences that the rules no longer give into exceptions, and
    // CreateOccurrence in the loop below then passes over those days.
    if (KeepOccurrencesOffTheirRules(first, last, status) == 0) return 0;
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        const LocalRef term = LinkItem(link);
        const DayNumber day = TermDay(term);
        if (day < first) continue;
        if (day > last) break;
        for (LocalRef taskLink = LinkNext(TaskChain); taskLink != 0;
             taskLink = LinkNext(taskLink)) {
            const Handle task = LinkItem(taskLink);
            // A task that already has its entry on this day is skipped, since CreateOccurrence
            // does not look for one and would add a second.
            if (FindEntryOfActivity(task, TermEntries(term)) != 0) continue;
            if (CreateOccurrence(task, day, term, status) == 0 && status != 0) return 0;
        }
    }
    return 1;
}

void DeleteExceptions(Handle task) {
    ExceptionList list = ReadExceptionList(task);
    if (list.head == 0) return;
    LocalRef xentry = LinkNext(list.head);
    while (xentry != 0) {
        LocalRef next = LinkNext(xentry);
        // A changed occurrence has an entry with an activity record of its own, and both go with
        // the exception; 0 means there is no such entry to delete. The activity is freed first
        // because its handle is read from the entry.
        LocalRef changed = LinkExtra(xentry);
        if (changed != 0) {
            FreeActivity(EntryActivity(changed));
            DeleteEntry(changed);
        }
        UnlinkLink(xentry);
        FreeLocal(xentry);
        --list.count;
        xentry = next;
    }
    WriteExceptionCount(task, list.count);
    // Catches a mismatch in either direction: a stored 4 with 3 links leaves 1, and with 5 links
    // it wraps round to 65535.
    if (list.count != 0) InternalError(kModule, 255);
}

void ConnectEngine() {
    SetDayFiller(&FillNewDay);
}

}  // namespace ov
