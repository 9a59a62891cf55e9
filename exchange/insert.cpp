/*
 * Carries out an import against the store, one object at a time and then all recurring ones
 * together. Take compares an object with what the store holds under its UID, deletes the older
 * activities and inserts one-time activities at once, but only queues recurring objects. Finish
 * turns that queue into tasks, so it has to run after the last Take or the queued objects never
 * reach the store. ApplyPlan drives both in this order, and a failure anywhere stops the run with
 * the earlier insertions left in place.
 */
#include "exchange/insert.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <unordered_map>

#include "engine/betasche.h"
#include "engine/deletion.h"
#include "engine/sched.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/identity.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov {
namespace {

// Both allocations come before the record is locked and filled, so a failure returns 0 without a
// half-written record. `roleFlags` adds what the imported values don't carry: Task, Exception, or
// 0 for a one-time activity.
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
    // The begins are brought up to date before PlaceEntry looks for a position; it retimes the day
    // again once the entry is in.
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

Identity IdentityOfObject(const ImportObject& object, DayNumber piece) {
    // A whole object keeps its own UID and an empty origin. A piece gets the derived UID and names
    // the object's UID as its origin, while sequence and modified are the same for all pieces, so
    // one piece is enough to compare revisions.
    if (piece == 0) return {object.uid, "", object.sequence, object.modified, 0};
    return {PieceUid(object.uid, piece), object.uid, object.sequence, object.modified, 0};
}

int InsertOneTime(const OneTimeImport& oneTime, Identity identity, Status& status) {
    Handle activity = NewActivity(oneTime.values, 0, status);
    if (activity == 0 || !AddToActivityListUnordered(activity, oneTime.day, status)) return 0;
    SetIdentity(activity, std::move(identity));
    return PlaceOnDay(activity, oneTime.day, oneTime.values.begin, status);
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
    // In a task this reference holds the rule; in an exception the same field holds the task, as
    // InsertException sets it.
    SetTaskRef(LockRecord(task), rule);
    UnlockRecord(task);
    return task;
}

// The days whose occurrence the task must not have: those the file cancels, those it changes
// (their exceptions come later) and those between the rule's first day and the event's first.
std::set<DayNumber> DaysWithoutOccurrence(const RecurringImport& recurring) {
    std::set<DayNumber> days(recurring.cancelled.begin(), recurring.cancelled.end());
    // With a first day of 100 and a first occurrence on 103 this adds 100, 101 and 102, whether
    // the rule gives them or not; MarkDaysWithoutOccurrence filters them. The set absorbs days
    // named twice.
    for (DayNumber day = recurring.rule.firstDay; day < recurring.firstOccurrence; ++day)
        days.insert(day);
    for (const ChangedOccurrence& changed : recurring.changed)
        days.insert(changed.day);
    return days;
}

// A changed occurrence becomes an exception of the task, standing on its own day, as the
// loader builds one.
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
    // The task must already have an exception for this day, which MarkDaysWithoutOccurrence made
    // with entry 0; here it receives its entry. The exception is filed under the rule's day but
    // listed and placed on the day it stands on, which may differ.
    SetExceptionEntry(task, changed.day, entry);
    return AddToActivityListUnordered(exception, changed.standsOn, status) &&
           PlaceNewEntry(entry, changed.standsOn, status);
}

int MarkDaysWithoutOccurrence(Handle task, const RecurringImport& recurring, Status& status) {
    for (DayNumber day : DaysWithoutOccurrence(recurring)) {
        // An exception with no entry is a cancelled occurrence. Days the rule doesn't give need
        // none, so they are passed over.
        if (OccursOn(task, day) && !AddException(task, day, 0, status)) return 0;
    }
    // A day the file adds is changed too: its change becomes an exception of the task there.
    for (DayNumber day : recurring.added) {
        if (!OccursOn(task, day) && !AddException(task, day, 0, status)) return 0;
    }
    return 1;
}

// An occurrence of day 200 moved to 203 is placed on 203 either way. When it becomes a one-time
// activity, its piece is still named by 200, so its UID doesn't depend on where it was moved.
int InsertChanges(Handle task, const ImportObject& object, Status& status) {
    for (const ChangedOccurrence& changed : object.recurring->changed) {
        // A change of a day the rule does not give stands on its own.
        int inserted = FindException(task, changed.day) != 0
                           ? InsertException(task, changed, status)
                           : InsertOneTime({changed.standsOn, changed.values, changed.day},
                                           IdentityOfObject(object, changed.day), status);
        if (!inserted) return 0;
    }
    return 1;
}

bool IsNewer(const ImportObject& object, const Identity& stored) {
    // The sequence decides first and the modified time only breaks a tie: sequence 2 beats 1 even
    // with an earlier time. Equal in both is not newer, so importing the same revision again
    // changes nothing under IfNewer.
    if (object.sequence != stored.sequence) return object.sequence > stored.sequence;
    return object.modified > stored.modified;
}

}  // namespace

ObjectInserter::ObjectInserter(std::vector<ImportOutcome>& outcomes, Replace replace)
    : outcomes_(outcomes), replace_(replace) {}

ObjectInserter::~ObjectInserter() = default;

LocalRef ObjectInserter::EntryOf(Handle activity) {
    // The first lookup walks every day's entries once and keeps them by activity, which spares a
    // walk for each deletion. Entries placed later are not in the map; the fallback search below
    // finds those.
    if (!entriesFound_) {
        for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
            for (LocalRef entry = LinkNext(TermEntries(LinkItem(link))); entry != 0;
                 entry = LinkNext(entry))
                entries_.emplace(EntryActivity(entry), entry);
        }
        entriesFound_ = true;
    }
    auto found = entries_.find(activity);
    return found != entries_.end() ? found->second : FindEntryAnywhere(activity);
}

void ObjectInserter::RemoveActivities(const std::vector<Handle>& activities) {
    for (Handle activity : activities) {
        // A task is deleted through its own routine, since it stands in the days by its
        // occurrences and not by one entry.
        if ((ActivityFlags(activity) & Task) != 0) {
            DeleteTask(activity);
        } else if (LocalRef entry = EntryOf(activity)) {
            // Forgotten before the deletion, so that a later lookup of this handle can't return an
            // entry that is gone.
            entries_.erase(activity);
            DeleteActivityEntry(entry);
        }
    }
}

bool ObjectInserter::Take(ImportObject object, Status& status) {
    ImportOutcome& outcome = outcomes_[object.outcome];
    // A copy of the list, so deleting the activities doesn't disturb the loop that goes through
    // them.
    const std::vector<Handle> known = ActivitiesOfUid(object.uid);
    if (!known.empty()) {
        if (replace_ == Replace::IfNewer && !IsNewer(object, *IdentityOf(known.front()))) {
            outcome.kind = OutcomeKind::Unchanged;
            return true;
        }
        RemoveActivities(known);
        outcome.kind = OutcomeKind::Updated;
    }
    if (object.recurring) {
        // `object` is empty after the move; `outcome` stays valid because it refers into the
        // outcomes, not into the object.
        recurring_.push_back(std::move(object));
        return true;
    }
    for (const OneTimeImport& oneTime : object.oneTime) {
        if (!InsertOneTime(oneTime, IdentityOfObject(object, oneTime.piece), status)) return false;
    }
    return true;
}

bool ObjectInserter::Remove(const std::string& uid) {
    const std::vector<Handle> known = ActivitiesOfUid(uid);
    RemoveActivities(known);
    return !known.empty();
}

bool ObjectInserter::Finish(Status& status) {
    // Runs parallel to `recurring_`: task i belongs to object i in all the loops below, so neither
    // may be reordered or shortened before the end.
    std::vector<Handle> tasks;
    for (const ImportObject& object : recurring_) {
        Handle task = NewTask(*object.recurring, status);
        if (task == 0 || !AddToActivityListUnordered(task, kTaskSlot, status)) return false;
        SetIdentity(task, IdentityOfObject(object, 0));
        tasks.push_back(task);
    }
    if (!AddTasks(tasks, status)) return false;
    // Every task is in the chain: a day made from now on gives each its occurrence there. So
    // first the days without occurrences, then the occurrences in the days there are, and
    // only then the changes, which may make days.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!MarkDaysWithoutOccurrence(tasks[i], *recurring_[i].recurring, status)) return false;
    }
    for (Handle task : tasks) {
        if (!AddTaskToDays(task, status)) return false;
    }
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!InsertChanges(tasks[i], recurring_[i], status)) return false;
        // Frees the object's data as soon as it is used, while the slot stays so that the indexes
        // still match.
        recurring_[i] = ImportObject{};
    }
    recurring_.clear();
    return true;
}

// Uses up the plan's objects, even when it fails, but keeps its outcomes, where Take records what
// became of each object.
int ApplyPlan(ImportPlan& plan, Status& status) {
    ObjectInserter inserter(plan.outcomes);
    for (ImportObject& object : plan.objects) {
        if (!inserter.Take(std::move(object), status)) return 0;
    }
    plan.objects.clear();
    return inserter.Finish(status) ? 1 : 0;
}

}  // namespace ov
