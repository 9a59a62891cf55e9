/*
 * Fills the scheduler's global store directly with predictable activities, days and tasks for the
 * benchmarks. FreshStore has to run first, as the other functions allocate from the store it sets
 * up. Both days and tasks get their activities from NewMixedActivity, whose index alone selects
 * the times, so the same calls give the same data.
 */
#include "bench/store_builder.h"

#include <string>

#include "engine/betasche.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"

namespace ov::bench {
namespace {

struct Times {
    int preferredBegin;
    int duration;
    int earliest;
    int latestEnd;
    std::uint8_t flags;
};

// Four shapes in turn, by index modulo 4. Index 5 prefers 13:00 for 15 minutes; index 6 is fixed
// at 13:30 for 10.
Times MixedTimes(int index) {
    switch (index % 4) {
        case 0:
            return {0, 5 + index % 40, At(7, 0), At(22, 0), 0};
        case 1:
            return {At(8 + index % 12, 0), 15, At(7, 0), At(22, 0), 0};
        case 2:
            return {At(7 + index % 14, 30), 10, 0, 0, FixedTime};
        default:
            return {0, 20, At(9, 0), 0, 0};
    }
}

}  // namespace

void FreshStore() {
    ResetStore();
    Status status = 0;
    InitialiseStore(status);
    ConnectEngine();
    Today = kToday;
    CurrentMinute = At(12, 0);
}

Handle NewMixedActivity(int index, std::uint8_t extraFlags) {
    const Times times = MixedTimes(index);
    Status status = 0;
    Handle activity = AllocGlobal(status, kActivitySize);
    Handle name = AssignName(0, "activity " + std::to_string(index), status);
    std::uint8_t* bytes = LockRecord(activity);
    SetNameHandle(bytes, name);
    SetPreferredBegin(bytes, static_cast<MinuteOfDay>(times.preferredBegin));
    SetDuration(bytes, static_cast<std::int16_t>(times.duration));
    SetEarliest(bytes, static_cast<MinuteOfDay>(times.earliest));
    SetLatestEnd(bytes, static_cast<MinuteOfDay>(times.latestEnd));
    SetFlags(bytes, static_cast<std::uint8_t>(times.flags | extraFlags));
    UnlockRecord(activity);
    return activity;
}

LocalRef DayWithEntries(DayNumber day, int count) {
    Status status = 0;
    LocalRef term = FindOrCreateTerm(day, status);
    // The chain's head; each new entry goes behind the last one, which keeps them in index order.
    LocalRef last = TermEntries(term);
    for (int i = 0; i < count; ++i) {
        Handle activity = NewMixedActivity(i);
        AddToActivityList(activity, day, status);
        LocalRef entry = AllocLocal(status, kLongLink);
        SetEntryActivity(entry, activity);
        InsertLinkAfter(entry, last);
        last = entry;
    }
    // Set rather than added to, so the day must have no entries beforehand.
    SetTermEntryCount(term, static_cast<std::uint16_t>(count));
    return TermEntries(term);
}

Handle NewTask(int index, std::uint8_t kind, std::uint8_t weekdays, DayNumber day) {
    Status status = 0;
    Handle task = NewMixedActivity(index, Task);
    Handle rule = AllocGlobal(status, kRuleSize);
    // The task's reference field holds its rule's handle, through which the rule is found later.
    SetTaskRef(LockRecord(task), rule);
    UnlockRecord(task);
    std::uint8_t* ruleBytes = LockRule(rule);
    SetRuleKind(ruleBytes, kind);
    SetRuleInterval(ruleBytes, 1);
    SetRuleWeekdays(ruleBytes, weekdays);
    // Bits 0 to 30 choose every day of the month; bit 31 stays clear, so the set is read as dates,
    // not weekdays.
    SetRuleDaySet(ruleBytes, 0x7FFFFFFF);
    // A year back to the day, so that the annual kind falls on the day too.
    CalendarDate date = DayNumberToDate(day);
    SetRuleFirstDay(ruleBytes, DateToDayNumber(date.month, date.day, date.year - 1));
    UnlockRule(rule);
    AddTask(task, status);
    // Tasks are listed under their own slot instead of a day.
    AddToActivityList(task, kTaskSlot, status);
    return task;
}

void EmptyTerm(LocalRef term) {
    LocalRef chain = TermEntries(term);
    // Takes the first entry until only the head is left, unlinking each before it is freed. Just
    // the links are freed here, so the tasks can fill the day again.
    while (LinkNext(chain) != 0) {
        LocalRef entry = LinkNext(chain);
        UnlinkLink(entry);
        FreeLocal(entry);
    }
    SetTermEntryCount(term, 0);
    SetTermOccurrenceCount(term, 0);
    SetTermSelectedEntry(term, 0);
}

}  // namespace ov::bench
