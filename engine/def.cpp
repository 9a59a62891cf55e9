/*
 * Prepares what the define dialog edits: copies of the activity record, its rule and its title,
 * gathered in a Definition so that the stored records stay unchanged during editing.
 * BeginDefinition works out from the target which entry or task is meant, and LoadDefinition then
 * makes the copies. StepInstance moves to another occurrence of a recurring activity but only sets
 * the day, the entry and the cancelled mark, so LoadDefinition has to follow it, as it does in
 * BeginDefinition. The read and write functions hold a record's lock just for the time of the
 * copy.
 */
#include "engine/def.h"

#include <algorithm>
#include <array>

#include "engine/nextprio.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "foundation/util.h"
#include "store/beta.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kDef;
constexpr int kNoRule = 142;             // a recurring or exception record without its rule
constexpr int kNoOccurrenceEntry = 376;  // an occurrence day whose schedule lacks the entry
constexpr int kUnreadableRecord = 131;

// A new activity starts from the defaults; it has no title, task or exception yet.
ActivityImage NewActivityRecord() {
    // Stays all zero when there is no defaults record to copy.
    ActivityImage record{};
    if (const std::uint8_t* defaults = LocalBytes(Assumptions); defaults != nullptr)
        std::copy_n(defaults, kActivitySize, record.begin());
    std::uint8_t* bytes = record.data();
    SetNameHandle(bytes, 0);
    SetTaskRef(bytes, 0);
    SetExceptionDay(bytes, 0);
    // With both flags off, LoadDefinition's later steps and other readers of the flags see a plain
    // one-time activity, which needs no rule.
    SetFlags(bytes, static_cast<std::uint8_t>(Flags(bytes) & ~(Task | Exception)));
    return record;
}

// A record's bytes, copied out or in between its lock and unlock.
template <std::size_t Size, auto Lock, auto Unlock>
std::array<std::uint8_t, Size> CopyOut(Handle record, std::string_view module, int code) {
    // The pointer is used only between Lock and Unlock; callers work on the returned array. A
    // record that cannot be locked is reported under the caller's own module and code.
    const std::uint8_t* bytes = Lock(record);
    if (bytes == nullptr) InternalError(module, code);
    std::array<std::uint8_t, Size> image;
    std::copy_n(bytes, Size, image.begin());
    Unlock(record);
    return image;
}

template <std::size_t Size, auto Lock, auto Unlock>
void CopyIn(Handle record, const std::array<std::uint8_t, Size>& image, std::string_view module,
            int code) {
    std::uint8_t* bytes = Lock(record);
    if (bytes == nullptr) InternalError(module, code);
    std::copy(image.begin(), image.end(), bytes);
    Unlock(record);
}

}  // namespace

ActivityImage ReadActivityRecord(Handle activity, std::string_view module, int code) {
    return CopyOut<kActivitySize, LockRecord, UnlockRecord>(activity, module, code);
}

void WriteActivityRecord(Handle activity, const ActivityImage& image, std::string_view module,
                         int code) {
    CopyIn<kActivitySize, LockRecord, UnlockRecord>(activity, image, module, code);
}

RuleImage ReadRuleRecord(Handle rule, std::string_view module, int code) {
    return CopyOut<kRuleSize, LockRule, UnlockRule>(rule, module, code);
}

void WriteRuleRecord(Handle rule, const RuleImage& image, std::string_view module, int code) {
    CopyIn<kRuleSize, LockRule, UnlockRule>(rule, image, module, code);
}

int BeginDefinition(Definition& definition, const DefinitionTarget& target, Status& status) {
    definition = Definition{};
    // The first case that fits wins: a task as a whole, then an insertion, then an entry to
    // refine. With none of them the definition starts out as a new activity.
    if (target.task != 0) {
        definition.RecurringTask = target.task;
        definition.InstanceDay = static_cast<DayNumber>(Today - 1);
        if (StepInstance(definition, InstanceStep::Next, status) == 0) return 0;
    } else if (target.inserting) {
        definition.InsertAfterEntry = target.entry;
    } else if (target.entry != 0) {
        definition.RefinedEntry = target.entry;
        definition.RecurringTask = TaskOfEntry(target.entry);
    }
    LoadDefinition(definition, target.newDay);
    // Set after LoadDefinition, which overwrites the whole working activity and would lose the
    // time.
    if (target.inserting && target.newBegin != 0)
        SetPreferredBegin(definition.WorkingActivity.data(), target.newBegin);
    return 1;
}

void LoadDefinition(Definition& definition, DayNumber newDay) {
    Definition& d = definition;
    d.WorkingRecurrence = {};
    // A refined entry takes precedence over the task, so a changed occurrence is loaded from its
    // own record. With neither, this is a new activity on newDay.
    const Handle source = d.RefinedEntry != 0 ? EntryActivity(d.RefinedEntry) : d.RecurringTask;
    if (source == 0) {
        d.WorkingActivity = NewActivityRecord();
        d.InstanceDay = d.DefineDate = newDay;
        d.Title.clear();
        return;
    }
    // A cancelled instance has no entry to read, so it shows the recurring activity's own data on
    // the day it would have had.
    if (d.InstanceCancelled) {
        d.WorkingActivity = ReadActivityRecord(d.RecurringTask, kModule, kUnreadableRecord);
        d.DefineDate = d.InstanceDay;
    } else {
        d.WorkingActivity = ReadActivityRecord(source, kModule, kUnreadableRecord);
        d.DefineDate = d.RefinedEntry != 0 ? DayOfEntry(d.RefinedEntry) : 0;
        const std::uint8_t flags = Flags(d.WorkingActivity.data());
        // The two days can differ for an exception: one belonging to day 100 whose entry stands on
        // day 102 gets InstanceDay 100 and DefineDate 102. StepInstance looks exceptions up by
        // InstanceDay, so it must be the former.
        if ((flags & Exception) != 0) {
            d.InstanceDay = ExceptionDay(d.WorkingActivity.data());
        } else if ((flags & Task) != 0) {
            d.InstanceDay = d.DefineDate;
        }
    }
    // A one-time activity has no rule, and its WorkingRecurrence stays zeroed.
    if ((Flags(d.WorkingActivity.data()) & (Task | Exception)) != 0) {
        const Handle rule = RuleOf(d.WorkingActivity.data());
        if (rule == 0) InternalError(kModule, kNoRule);
        d.WorkingRecurrence = ReadRuleRecord(rule, kModule, kNoRule);
    }
    d.Title = ReadName(NameHandle(d.WorkingActivity.data()));
}

int StepInstance(Definition& definition, InstanceStep step, Status& status) {
    Definition& d = definition;
    const Handle task = d.RecurringTask;
    const DayNumber from = d.InstanceDay < Today ? Today : d.InstanceDay;
    const DayNumber found = step == InstanceStep::Prior ? PriorOccurrenceBefore(task, from)
                                                        : NextOccurrenceAfter(task, from);
    // With no further occurrence the day stays as it was, and the steps below look up the entry
    // for that same day again.
    if (found == 0) {
        UI().Beep();
    } else {
        d.InstanceDay = found;
    }
    d.InstanceCancelled = false;
    d.RefinedEntry = 0;
    // Day 0 would name the task's first exception: a task without occurrences has no instance.
    if (d.InstanceDay == 0) return 1;
    if (const LocalRef xentry = FindException(task, d.InstanceDay); xentry != 0) {
        // An exception without an entry of its own is a cancelled occurrence.
        d.RefinedEntry = LinkExtra(xentry);
        d.InstanceCancelled = d.RefinedEntry == 0;
        return 1;
    }
    d.RefinedEntry = FindOccurrenceEntry(task, d.InstanceDay, status);
    // The status is tested before the entry, because a failed lookup must not be taken for a
    // schedule that lacks its entry.
    if (status != 0) return 0;
    // A day that the search has just found must have an entry; a day merely kept after the beep
    // may have none.
    if (d.RefinedEntry == 0 && found != 0) InternalError(kModule, kNoOccurrenceEntry);
    return 1;
}

}  // namespace ov
