#include "engine/defok.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/betasche.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kDefok;

// The fields of a recurrence record that the recurrence dialog edits: kind, weekdays,
// interval, day set, first and last day. The task id and the exception list stay the store's.
constexpr std::size_t kRuleFieldsBegin = 2;
constexpr std::size_t kRuleFieldsEnd = 14;

ActivityImage ReadActivity(Handle activity, int missingCode) {
    return ReadActivityRecord(activity, kModule, missingCode);
}

void WriteActivity(Handle activity, const ActivityImage& image, int missingCode) {
    WriteActivityRecord(activity, image, kModule, missingCode);
}

RuleImage ReadRule(Handle rule, int missingCode) {
    return ReadRuleRecord(rule, kModule, missingCode);
}

void WriteRule(Handle rule, const RuleImage& image, int missingCode) {
    WriteRuleRecord(rule, image, kModule, missingCode);
}

// Gives the rule the edited fields of `edited`; the rest of the record (its exception list
// above all, which the commit may have changed meanwhile) stays as the store has it.
void WriteRuleFields(Handle rule, const RuleImage& edited, int missingCode) {
    RuleImage bytes = ReadRule(rule, missingCode);
    std::copy(edited.begin() + kRuleFieldsBegin, edited.begin() + kRuleFieldsEnd,
              bytes.begin() + kRuleFieldsBegin);
    WriteRule(rule, bytes, missingCode);
}

bool SameRuleFields(const RuleImage& a, const RuleImage& b) {
    return std::equal(a.begin() + kRuleFieldsBegin, a.begin() + kRuleFieldsEnd,
                      b.begin() + kRuleFieldsBegin);
}

std::string StoredTitle(const Definition& definition) {
    return definition.Title.substr(0, kMaxTitleLength);
}

// A task's records as they were before a change, to be put back when the change fails.
struct TaskRecords {
    Handle task = 0;
    Handle rule = 0;
    ActivityImage record{};
    RuleImage ruleBytes{};
};

TaskRecords ReadTask(Handle task, int missingCode) {
    TaskRecords saved{task, 0, ReadActivity(task, missingCode), {}};
    saved.rule = TaskRef(saved.record.data());
    saved.ruleBytes = ReadRule(saved.rule, missingCode);
    return saved;
}

void RestoreTask(const TaskRecords& saved, int missingCode) {
    WriteActivity(saved.task, saved.record, missingCode);
    WriteRuleFields(saved.rule, saved.ruleBytes, missingCode);
}

// The working record as the task's own: its title block, its rule, no exception day, and never
// completed (only an occurrence is, as an exception of its own).
ActivityImage AsTaskRecord(const ActivityImage& working, const TaskRecords& task) {
    ActivityImage record = working;
    SetNameHandle(record.data(), NameHandle(task.record.data()));
    SetTaskRef(record.data(), task.rule);
    SetExceptionDay(record.data(), 0);
    SetFlags(record.data(), static_cast<std::uint8_t>(Flags(record.data()) & ~Completed));
    return record;
}

// What a commit did so far, undone in reverse order when a later step fails. The steps
// only give back what was taken or reuse memory the commit itself freed, so they succeed.
class Undo {
  public:
    void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
    void Run() {
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step)
            (*step)();
        steps_.clear();
    }

  private:
    std::vector<std::function<void()>> steps_;
};

void AddOccurrencesAgain(Handle task) {
    Status status = 0;
    AddTaskToDays(task, status);
}

// Makes sure the day has its schedule, so that placing an event there later cannot fail.
bool EnsureDay(DayNumber day, Status& status) {
    return FindOrCreateTerm(day, status) != 0 && status == 0;
}

// The day's schedule exists, so placing allocates nothing.
void PlaceOnExistingDay(LocalRef entry, DayNumber day) {
    Status status = 0;
    PlaceEntry(entry, day, status);
}

// Rewrites the activity's title in place; false when memory ran out (it stays as it was).
bool Rename(Handle activity, const Definition& definition, Status& status, int missingCode) {
    const Handle title = NameHandle(ReadActivity(activity, missingCode).data());
    return AssignName(title, StoredTitle(definition), status) != 0;
}

// ---- New activities ----

int CommitNewTask(Definition& definition, LocalRef carrier, Handle task, Status& status) {
    WriteActivity(task, definition.WorkingActivity, 254);
    const Handle rule = AllocGlobal(status, kRuleSize);
    if (rule == 0) {
        FreeLocal(carrier);
        FreeUnlistedActivity(task);
        ShowNoMemory("Couldn't finish creating new activity");
        return 0;
    }
    SetTaskRef(definition.WorkingActivity.data(), rule);
    WriteActivity(task, definition.WorkingActivity, 254);
    WriteRule(rule, RuleImage{}, 254);
    WriteRuleFields(rule, definition.WorkingRecurrence, 254);
    if (AddToActivityList(task, kTaskSlot, status) == 0) {
        FreeGlobal(rule);
        FreeUnlistedActivity(task);
        FreeLocal(carrier);
        return 0;
    }
    if (AddTask(task, status) == 0) {
        FreeGlobal(rule);
        FreeActivity(task);
        FreeLocal(carrier);
        return 0;
    }
    if (AddTaskToDays(task, status) == 0) {
        RemoveTask(task);
        FreeActivity(task);
        FreeLocal(carrier);
        return 0;
    }
    // The entry was only a carrier: the occurrences are entries of their own.
    FreeLocal(carrier);
    return 1;
}

int CommitNewOneTime(Definition& definition, LocalRef entry, Handle activity, Status& status) {
    WriteActivity(activity, definition.WorkingActivity, 254);
    if (AddToActivityList(activity, definition.DefineDate, status) == 0) {
        FreeUnlistedActivity(activity);
        FreeLocal(entry);
        return 0;
    }
    SetEntryActivity(entry, activity);
    if (PlaceEntry(entry, definition.DefineDate, status) == 0) {
        FreeActivity(activity);
        FreeLocal(entry);
        return 0;
    }
    return 1;
}

// ---- Changes: A, an occurrence cancelled ----

int CancelInstance(const Definition& definition, Status& status) {
    const Handle task = definition.RecurringTask;
    const DayNumber day = definition.InstanceDay;
    if (day == 0) return 1;
    if (const LocalRef xentry = FindException(task, day); xentry != 0) {
        const LocalRef changed = LinkExtra(xentry);
        if (changed == 0) return 1;  // cancelled already
        SetExceptionEntry(task, day, 0);
        RemoveEntry(changed);
        FreeActivity(EntryActivity(changed));
        FreeLocal(changed);
        return 1;
    }
    const LocalRef term = FindOrCreateTerm(day, status);
    if (term == 0 || status != 0) return 0;
    const LocalRef occurrence = DetachOccurrence(task, day, term);
    if (occurrence == 0) return 1;
    if (AddException(task, day, 0, status) == 0) {
        Status again = 0;
        if (PlaceOccurrence(occurrence, term, again) == 0) InternalError(kModule, 186);
        return 0;
    }
    FreeLocal(occurrence);
    return 1;
}

// ---- B, the recurring activity as a whole ----

// The end of every change of a task as a whole: its occurrences from today on by the new
// values, then its new title, and both of its lists in title order again. On failure what
// `undo` holds is undone.
int FinishTaskChange(Definition& definition, Handle task, Undo& undo, Status& status) {
    if (AddTaskToDays(task, status) == 0) {
        ShowNoMemory("Couldn't schedule as recurring activity. 02");
        undo.Run();
        return 0;
    }
    undo.Add([task] { RemoveTaskFromDays(task); });
    if (!Rename(task, definition, status, 254)) {
        ShowNoMemory("Couldn't schedule as recurring activity. 01");
        undo.Run();
        return 0;
    }
    ResortActivity(task, kTaskSlot);
    ResortTask(task);
    definition.RefinedEntry = 0;
    definition.WorkingActivity = ReadActivity(task, 254);
    return 1;
}

// Case 1: an exception becomes the standard of its task, which takes its values.
int ExceptionBecomesStandard(Definition& definition, Status& status) {
    const Handle task = definition.RecurringTask;
    const LocalRef entry = definition.RefinedEntry;
    const Handle exception = EntryActivity(entry);
    const DayNumber replacedDay = ExceptionDay(definition.WorkingActivity.data());
    const LocalRef xentry = FindException(task, replacedDay);
    if (xentry == 0 || LinkExtra(xentry) != entry) InternalError(kModule, 198);
    const TaskRecords saved = ReadTask(task, 254);
    const DayNumber entryDay = DayOfEntry(entry);
    Undo undo;

    RemoveTaskFromDays(task);
    undo.Add([task] { AddOccurrencesAgain(task); });
    RemoveException(task, replacedDay);
    undo.Add([task, replacedDay, entry] {
        Status again = 0;
        AddException(task, replacedDay, entry, again);
    });
    RemoveEntry(entry);
    undo.Add([entry, entryDay] { PlaceOnExistingDay(entry, entryDay); });
    WriteActivity(task, AsTaskRecord(definition.WorkingActivity, saved), 254);
    WriteRuleFields(saved.rule, definition.WorkingRecurrence, 254);
    undo.Add([saved] { RestoreTask(saved, 254); });
    if (FinishTaskChange(definition, task, undo, status) == 0) return 0;
    FreeActivity(exception);
    FreeLocal(entry);
    return 1;
}

// Case 2: a one-time activity becomes recurring; its record becomes the task's.
int OneTimeBecomesRecurring(Definition& definition, Status& status) {
    const LocalRef entry = definition.RefinedEntry;
    const Handle task = EntryActivity(entry);
    const Handle rule = AllocGlobalOrReport(status, kRuleSize, "Couldn't make activity recurring");
    if (rule == 0) return 0;
    if (AddTask(task, status) == 0) {
        FreeGlobal(rule);
        return 0;
    }
    const TaskRecords saved{task, rule, ReadActivity(task, 254), RuleImage{}};
    const DayNumber day = DayOfEntry(entry);
    Undo undo;

    RemoveEntry(entry);
    undo.Add([entry, day] { PlaceOnExistingDay(entry, day); });
    WriteActivity(task, AsTaskRecord(definition.WorkingActivity, saved), 254);
    WriteRule(rule, RuleImage{}, 254);
    WriteRuleFields(rule, definition.WorkingRecurrence, 254);
    // Out of the task chain with its rule freed, then the one-time record it was.
    undo.Add([task, saved] {
        RemoveTask(task);
        WriteActivity(task, saved.record, 254);
    });
    if (FinishTaskChange(definition, task, undo, status) == 0) return 0;
    FreeLocal(entry);
    return 1;
}

// Case 3: the task changes; its occurrences from today on follow the new values. A cancelled
// occurrence of the edited day comes back.
int ChangeWholeTask(Definition& definition, Status& status) {
    const Handle task = definition.RecurringTask;
    const DayNumber day = definition.InstanceDay;
    const TaskRecords saved = ReadTask(task, 254);
    const LocalRef xentry = day != 0 ? FindException(task, day) : 0;
    const bool revived = xentry != 0 && LinkExtra(xentry) == 0;
    Undo undo;

    RemoveTaskFromDays(task);
    undo.Add([task] { AddOccurrencesAgain(task); });
    if (revived) {
        RemoveException(task, day);
        undo.Add([task, day] {
            Status again = 0;
            AddException(task, day, 0, again);
        });
    }
    WriteActivity(task, AsTaskRecord(definition.WorkingActivity, saved), 254);
    WriteRuleFields(saved.rule, definition.WorkingRecurrence, 254);
    undo.Add([saved] { RestoreTask(saved, 254); });
    return FinishTaskChange(definition, task, undo, status);
}

int ChangeTask(Definition& definition, Status& status) {
    const std::uint8_t* working = definition.WorkingActivity.data();
    if (ExceptionDay(working) != 0) return ExceptionBecomesStandard(definition, status);
    if (TaskRef(working) == 0) return OneTimeBecomesRecurring(definition, status);
    return ChangeWholeTask(definition, status);
}

// ---- X, one occurrence ----

// The task takes the rule edited beside its exception; its occurrences from today on follow.
bool ApplyRuleEdits(const Definition& definition, Undo& undo, Status& status) {
    const Handle task = definition.RecurringTask;
    const TaskRecords saved = ReadTask(task, 340);
    if (SameRuleFields(saved.ruleBytes, definition.WorkingRecurrence)) return true;
    RemoveTaskFromDays(task);
    undo.Add([task] { AddOccurrencesAgain(task); });
    WriteRuleFields(saved.rule, definition.WorkingRecurrence, 340);
    undo.Add([saved] { RestoreTask(saved, 340); });
    if (AddTaskToDays(task, status) == 0) return false;
    undo.Add([task] { RemoveTaskFromDays(task); });
    return true;
}

// Case 1: an exception changes, and may move to another day.
int ChangeException(Definition& definition, Status& status) {
    const LocalRef entry = definition.RefinedEntry;
    const Handle exception = EntryActivity(entry);
    if (!EnsureDay(definition.DefineDate, status)) return 0;
    Undo undo;
    if (!ApplyRuleEdits(definition, undo, status)) {
        undo.Run();
        return 0;
    }
    const Handle title =
        AssignName(NameHandle(definition.WorkingActivity.data()), StoredTitle(definition), status);
    if (title == 0) {
        undo.Run();
        return 0;
    }
    SetNameHandle(definition.WorkingActivity.data(), title);
    WriteActivity(exception, definition.WorkingActivity, 340);
    RemoveEntry(entry);
    PlaceOnExistingDay(entry, definition.DefineDate);
    ResortActivity(exception, definition.DefineDate);
    return 1;
}

// Records the new exception's entry for its day: in place of a cancellation, or in place of
// the plain occurrence, which leaves its day.
int RecordException(Handle task, DayNumber day, LocalRef entry, Status& status) {
    if (FindException(task, day) != 0) {
        SetExceptionEntry(task, day, entry);
        return 1;
    }
    const LocalRef term = FindTerm(day);
    const LocalRef occurrence = DetachOccurrence(task, day, term);
    if (AddException(task, day, entry, status) == 0) {
        Status again = 0;
        if (occurrence != 0) PlaceOccurrence(occurrence, term, again);
        return 0;
    }
    if (occurrence != 0) FreeLocal(occurrence);
    return 1;
}

// Case 2: a plain occurrence, or a cancelled one, becomes an exception with a record of its own.
int MakeException(Definition& definition, Status& status) {
    const Handle task = definition.RecurringTask;
    const DayNumber day = definition.InstanceDay;
    const LocalRef entry = AllocLocalOrReport(status, kLongLink, "Couldn't create task. ");
    if (entry == 0) return 0;
    const Handle exception = AllocGlobal(status, kActivitySize);
    if (exception == 0) {
        FreeLocal(entry);
        ShowNoMemory("Couldn't create exception activity");
        return 0;
    }
    if (!EnsureDay(definition.DefineDate, status)) {
        FreeGlobal(exception);
        FreeLocal(entry);
        return 0;
    }
    const Handle title = AssignName(0, StoredTitle(definition), status);
    if (title == 0) {
        ShowInformation("Try a shorter activity name");
        FreeGlobal(exception);
        FreeLocal(entry);
        return 0;
    }
    std::uint8_t* working = definition.WorkingActivity.data();
    SetExceptionDay(working, day);
    SetNameHandle(working, title);
    SetTaskRef(working, task);
    WriteActivity(exception, definition.WorkingActivity, 340);
    SetEntryActivity(entry, exception);
    if (AddToActivityList(exception, definition.DefineDate, status) == 0) {
        FreeUnlistedActivity(exception);
        FreeLocal(entry);
        return 0;
    }
    if (RecordException(task, day, entry, status) == 0) {
        FreeActivity(exception);
        FreeLocal(entry);
        return 0;
    }
    PlaceOnExistingDay(entry, definition.DefineDate);
    definition.RefinedEntry = entry;
    return 1;
}

int ChangeOccurrence(Definition& definition, Status& status) {
    if (definition.InstanceDay == 0) return 1;
    if (ExceptionDay(definition.WorkingActivity.data()) != 0)
        return ChangeException(definition, status);
    return MakeException(definition, status);
}

// ---- D, a one-time activity ----

int ChangeOneTime(Definition& definition, Status& status) {
    const LocalRef entry = definition.RefinedEntry;
    const Handle activity = EntryActivity(entry);
    if (!EnsureDay(definition.DefineDate, status)) return 0;
    const Handle title =
        AssignName(NameHandle(definition.WorkingActivity.data()), StoredTitle(definition), status);
    if (title == 0) {
        ShowInformation("Try a shorter name");
        return 0;
    }
    SetNameHandle(definition.WorkingActivity.data(), title);
    WriteActivity(activity, definition.WorkingActivity, 365);
    RemoveEntry(entry);
    PlaceOnExistingDay(entry, definition.DefineDate);
    ResortActivity(activity, definition.DefineDate);
    return 1;
}

}  // namespace

int CommitDefinition(Definition& definition, Status& status) {
    if (definition.RefinedEntry != 0 || definition.RecurringTask != 0) {
        CommitChange(definition, status);
    } else {
        CommitNew(definition, status);
    }
    return 1;
}

int CommitNew(Definition& definition, Status& status) {
    const LocalRef entry = AllocLocalOrReport(status, kLongLink, "Couldn't create new task");
    if (entry == 0) return 0;
    const Handle activity = AllocGlobal(status, kActivitySize);
    if (activity == 0) {
        FreeLocal(entry);
        ShowNoMemory("Couldn't create new activity");
        return 0;
    }
    // The placement hint: right after the entry that was selected.
    if (const LocalRef after = definition.InsertAfterEntry; LocalBytes(after) != nullptr) {
        SetLinkPrevious(entry, after);
        SetLinkNext(entry, LinkNext(after));
    }
    const Handle title = AssignName(0, StoredTitle(definition), status);
    if (title == 0) {
        FreeGlobal(activity);
        FreeLocal(entry);
        return 0;
    }
    SetNameHandle(definition.WorkingActivity.data(), title);
    if ((Flags(definition.WorkingActivity.data()) & Task) != 0)
        return CommitNewTask(definition, entry, activity, status);
    return CommitNewOneTime(definition, entry, activity, status);
}

int CommitChange(Definition& definition, Status& status) {
    if (definition.InstanceCancelled) return CancelInstance(definition, status);
    const std::uint8_t flags = Flags(definition.WorkingActivity.data());
    if ((flags & Task) != 0) return ChangeTask(definition, status);
    if ((flags & Exception) != 0) return ChangeOccurrence(definition, status);
    return ChangeOneTime(definition, status);
}

DayNumber DayShownAfterCommit(const Definition& definition) {
    return definition.DefineDate != 0 ? definition.DefineDate : definition.InstanceDay;
}

}  // namespace ov
