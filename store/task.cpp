/*
 * Turns a task's plain occurrence on a day into an exception, an activity record with a title of
 * its own, and back again. The entry stays in its day's chain throughout and only its activity
 * handle is exchanged. Each conversion must keep the entry, the task's exceptions, the activity
 * list and the day's occurrence count in step. KeepOccurrencesOffTheirRules applies the same
 * conversion to a range of days.
 */
#include "store/task.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kTask;

// A copy of the task's record that stands for its occurrence on `day`, with a title of its
// own; 0 when memory ran out (nothing is left allocated then).
Handle CopyAsException(Handle task, DayNumber day, Status& status) {
    const std::uint8_t* taskRecord = LockRecord(task);
    if (taskRecord == nullptr) InternalError(kModule, 56);
    Handle exception = AllocGlobal(status, kActivitySize);
    if (exception == 0) {
        UnlockRecord(task);
        ShowNoMemory("Couldn't convert task");
        return 0;
    }
    std::uint8_t* record = LockRecord(exception);
    if (record == nullptr) InternalError(kModule, 62);
    std::memcpy(record, taskRecord, kActivitySize);
    SetTaskRef(record, task);
    // Swaps the role and keeps the other flags: a task with an alarm, 0x24, gives an exception
    // with 0x28.
    SetFlags(record, static_cast<std::uint8_t>((Flags(record) & ~Task) | Exception));
    SetExceptionDay(record, day);
    // Passing 0 makes AssignName allocate a new block. The memcpy also copied the task's title
    // handle, and if it stayed, freeing one activity would free the other's title.
    Handle title = AssignName(0, ReadName(NameHandle(taskRecord)), status);
    SetNameHandle(record, title);
    UnlockRecord(task);
    UnlockRecord(exception);
    if (title == 0) {
        FreeGlobal(exception);
        return 0;
    }
    return exception;
}

// Role bits are ignored on both sides, but Completed is masked out of the task's flags only. A
// completed exception therefore never matches: 0x09 leaves 0x01, while a task's 0x04 leaves 0.
bool SameFields(const std::uint8_t* exception, const std::uint8_t* task) {
    constexpr std::uint8_t kRoles = Task | Exception;
    return PreferredBegin(exception) == PreferredBegin(task) &&
           Duration(exception) == Duration(task) && Earliest(exception) == Earliest(task) &&
           LatestEnd(exception) == LatestEnd(task) && AlarmLead(exception) == AlarmLead(task) &&
           (Flags(exception) & ~kRoles) == (Flags(task) & ~(kRoles | Completed));
}

}  // namespace

// An entry does not hold its day. The head of its chain has the term as its item, and the term has
// the day.
DayNumber DayOfEntry(LocalRef entry) {
    if (entry == 0) InternalError(kModule, 274);
    LocalRef head = FindChainHead(entry);
    if (head == 0) InternalError(kModule, 279);
    LocalRef term = LinkItem(head);
    if (term == 0) InternalError(kModule, 283);
    DayNumber day = TermDay(term);
    if (day == 0) InternalError(kModule, 285);
    return day;
}

// Returns the new exception, or 0 after undoing the steps already taken, so the entry names the
// task again. The copy is not in the activity list on either failure path, hence
// FreeUnlistedActivity.
Handle ConvertToException(LocalRef entry, Status& status) {
    const Handle task = EntryActivity(entry);
    const DayNumber day = DayOfEntry(entry);
    const Handle exception = CopyAsException(task, day, status);
    if (exception == 0) return 0;
    SetEntryActivity(entry, exception);
    if (AddException(task, day, entry, status) == 0) {
        SetEntryActivity(entry, task);
        FreeUnlistedActivity(exception);
        return 0;
    }
    if (AddToActivityList(exception, day, status) == 0) {
        RemoveException(task, day);
        SetEntryActivity(entry, task);
        FreeUnlistedActivity(exception);
        return 0;
    }
    // The entry count stays the same while the occurrence count drops. With 3 entries, 3
    // occurrences become 2, OnlyOccurrences turns false and the purge keeps the day.
    AdjustOccurrenceCount(day, -1);
    return exception;
}

int KeepOccurrencesOffTheirRules(DayNumber first, DayNumber last, Status& status) {
    std::vector<LocalRef> offRule;
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        const LocalRef term = LinkItem(link);
        const DayNumber day = TermDay(term);
        if (day < first) continue;
        // Terms are in ascending day order, so none after this one can lie in the range.
        if (day > last) break;
        for (LocalRef entry = LinkNext(TermEntries(term)); entry != 0; entry = LinkNext(entry)) {
            const Handle activity = EntryActivity(entry);
            if ((ActivityFlags(activity) & Task) != 0 && !OccursOn(activity, day))
                offRule.push_back(entry);
        }
    }
    // Stops at the first failure; entries converted before it stay exceptions.
    for (LocalRef entry : offRule)
        if (ConvertToException(entry, status) == 0) return 0;
    return 1;
}

// The entry must hold an exception, because its task reference is locked without a check. An
// exception moved to another day does not match, even when its fields and title equal the task's.
bool ExceptionMatchesTask(LocalRef entry) {
    const Handle exception = EntryActivity(entry);
    const std::uint8_t* exceptionRecord = LockRecord(exception);
    const Handle task = TaskRef(exceptionRecord);
    const DayNumber day = ExceptionDay(exceptionRecord);
    const std::uint8_t* taskRecord = LockRecord(task);
    bool matches = day == DayOfEntry(entry) && SameFields(exceptionRecord, taskRecord) &&
                   ReadName(NameHandle(exceptionRecord)) == ReadName(NameHandle(taskRecord));
    UnlockRecord(task);
    UnlockRecord(exception);
    // On a day the task's rule no longer gives, the exception stays one: a plain occurrence
    // there would be found by no removal of the task's occurrences.
    return matches && OccursOn(task, day);
}

void RevertException(LocalRef entry) {
    const Handle exception = EntryActivity(entry);
    const std::uint8_t* record = LockRecord(exception);
    // Both values are read now because FreeActivity below frees the record that holds them.
    const Handle task = TaskRef(record);
    const DayNumber occurrenceDay = ExceptionDay(record);
    UnlockRecord(exception);
    RemoveException(task, occurrenceDay);
    FreeActivity(exception);
    SetEntryActivity(entry, task);
    // The entry's own day gains the occurrence; it is the exception's day unless the
    // exception was moved to another day.
    AdjustOccurrenceCount(DayOfEntry(entry), 1);
}

}  // namespace ov
