#include "exchange/icsinsert.h"

#include <cstring>
#include <set>

#include "engine/betasche.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov {
namespace {

Handle NewActivity(const ActivityValues& values, std::uint8_t roleFlags, Status& status) {
    Handle activity = AllocGlobalOrReport(status, kActivitySize, "Couldn't create new activity");
    if (activity == 0) return 0;
    Handle title = AssignName(0, values.title, status);
    if (title == 0) return 0;
    std::uint8_t* record = LockRecord(activity);
    std::memset(record, 0, kActivitySize);
    SetNameHandle(record, title);
    SetPreferredBegin(record, values.begin);
    SetDuration(record, static_cast<std::int16_t>(values.duration));
    SetEarliest(record, values.earliest);
    SetLatestEnd(record, values.latestEnd);
    SetAlarmLead(record, values.alarmLead);
    SetFlags(record, static_cast<std::uint8_t>(values.flags | roleFlags));
    UnlockRecord(activity);
    return activity;
}

// Places a new entry into the day as it is scheduled now, as the desktop program places into a
// day it shows; a completed activity keeps its begin.
int PlaceNewEntry(LocalRef entry, DayNumber day, Status& status) {
    LocalRef chain = DayEntryChain(day, status);
    if (chain == 0) return 0;
    RetimeDay(chain);
    return PlaceEntry(entry, day, status);
}

int PlaceOnDay(Handle activity, DayNumber day, MinuteOfDay begin, Status& status) {
    LocalRef entry = AllocLocalOrReport(status, kLongLink, "Couldn't create new task");
    if (entry == 0) return 0;
    SetEntryActivity(entry, activity);
    SetEntryBegin(entry, begin);
    return PlaceNewEntry(entry, day, status);
}

int InsertOneTime(const OneTimeImport& oneTime, Status& status) {
    Handle activity = NewActivity(oneTime.values, 0, status);
    // The chain stops at the first failure, so an activity that could not be listed is never
    // placed on its day.
    return activity != 0 && AddToActivityList(activity, oneTime.day, status) &&
           PlaceOnDay(activity, oneTime.day, oneTime.values.begin, status);
}

Handle NewTask(const RecurringImport& recurring, Status& status) {
    Handle task = NewActivity(recurring.values, Task, status);
    if (task == 0) return 0;
    Handle rule = AllocGlobalOrReport(status, kRuleSize, "Couldn't finish creating new activity");
    if (rule == 0) return 0;
    std::uint8_t* bytes = LockRule(rule);
    std::memset(bytes, 0, kRuleSize);
    WriteRuleFields(bytes, recurring.rule);
    UnlockRule(rule);
    SetTaskRef(LockRecord(task), rule);
    UnlockRecord(task);
    return task;
}

// The days whose occurrence the task must not have: those the file cancels, those it changes
// (their exceptions come later) and those between the rule's first day and the event's first.
std::set<DayNumber> DaysWithoutOccurrence(const RecurringImport& recurring) {
    // A set keeps each day once, so a day that is both cancelled and changed gets a single
    // exception.
    std::set<DayNumber> days(recurring.cancelled.begin(), recurring.cancelled.end());
    // With a rule from day 100 and a first occurrence on day 103, this adds 100, 101 and 102; when
    // both are equal it adds nothing.
    for (DayNumber day = recurring.rule.firstDay; day < recurring.firstOccurrence; ++day)
        days.insert(day);
    for (const ChangedOccurrence& changed : recurring.changed)
        days.insert(changed.day);
    return days;
}

// A changed occurrence becomes an exception of the task on its day, as the loader builds one.
int InsertException(Handle task, const ChangedOccurrence& changed, Status& status) {
    Handle exception = NewActivity(changed.values, Exception, status);
    if (exception == 0) return 0;
    std::uint8_t* record = LockRecord(exception);
    SetTaskRef(record, task);
    SetExceptionDay(record, changed.day);
    UnlockRecord(exception);
    LocalRef entry = AllocLocalOrReport(status, kLongLink, "Couldn't create task. ");
    if (entry == 0) return 0;
    SetEntryActivity(entry, exception);
    SetEntryBegin(entry, changed.values.begin);
    SetExceptionEntry(task, changed.day, entry);
    return AddToActivityList(exception, changed.day, status) &&
           PlaceNewEntry(entry, changed.day, status);
}

int InsertRecurring(const RecurringImport& recurring, Status& status) {
    Handle task = NewTask(recurring, status);
    if (task == 0 || !AddToActivityList(task, kTaskSlot, status) || !AddTask(task, status))
        return 0;
    // Exceptions are registered before AddTaskToDays runs, so the task already carries them when
    // it is spread over the days.
    for (DayNumber day : DaysWithoutOccurrence(recurring)) {
        // Days the rule does not give are skipped, and the 0 means the exception has no entry yet.
        // Cancelled days stay that way; changed days get their entry below.
        if (OccursOn(task, day) && !AddException(task, day, 0, status)) return 0;
    }
    if (!AddTaskToDays(task, status)) return 0;
    for (const ChangedOccurrence& changed : recurring.changed) {
        // A change of a day the rule does not give stands on its own.
        int inserted = FindException(task, changed.day) != 0
                           ? InsertException(task, changed, status)
                           : InsertOneTime({changed.day, changed.values}, status);
        if (!inserted) return 0;
    }
    return 1;
}

}  // namespace

int InsertPlan(const ImportPlan& plan, Status& status) {
    for (const RecurringImport& recurring : plan.recurring) {
        if (!InsertRecurring(recurring, status)) return 0;
    }
    for (const OneTimeImport& oneTime : plan.oneTime) {
        if (!InsertOneTime(oneTime, status)) return 0;
    }
    return 1;
}

}  // namespace ov
