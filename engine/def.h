#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/types.h"
#include "store/records.h"

// The working state of a definition: what the define dialog edits and the commit step
// (defok) stores, filled from the store and stepped over a recurring activity's occurrences.
namespace ov {

// Of the title field, a definition stores at most this many characters.
inline constexpr std::size_t kMaxTitleLength = 79;

struct Definition {
    ActivityImage WorkingActivity{};
    RuleImage WorkingRecurrence{};  // of it the rule's kind, weekdays, interval, days, first and
                                    // last day count
    DayNumber DefineDate = 0;       // the day of a one-time activity or of an exception
    DayNumber InstanceDay = 0;      // the day of the occurrence being edited
    bool InstanceCancelled = false;
    LocalRef RefinedEntry = 0;      // the entry being refined; 0 when inserting
    Handle RecurringTask = 0;       // the task whose occurrence is edited
    LocalRef InsertAfterEntry = 0;  // inserting: the entry the new event should follow
    std::string Title;
};

// What a definition is opened on.
struct DefinitionTarget {
    LocalRef entry = 0;        // the entry refined, or the entry a new activity is to follow
    Handle task = 0;           // a recurring activity refined as a whole (from the list)
    bool inserting = false;    // a new activity, after `entry` when there is one
    DayNumber newDay = 0;      // the date a new activity gets
    MinuteOfDay newBegin = 0;  // the begin a new activity is offered (preferably); 0: none
};

enum class InstanceStep { Prior, Next };

// Sets the definition up for its target and loads it; a task refined as a whole opens on its
// first occurrence after today. Returns 0 with the status set when that occurrence's day
// could not be made.
int BeginDefinition(Definition& definition, const DefinitionTarget& target, Status& status);
// Fills the working copies from the refined entry's record, else the recurring task's, else
// (a new activity on `newDay`) from the defaults of the assumptions record.
void LoadDefinition(Definition& definition, DayNumber newDay);
// The task's prior or next occurrence (never before today) becomes the instance, with its
// exception, cancellation or occurrence entry; a beep when there is none (the instance stays).
// Returns 0 with the status set when the occurrence's day could not be made. Load afterwards.
int StepInstance(Definition& definition, InstanceStep step, Status& status);

// A record's bytes copied out of the store and back; a record that gives no address is the
// internal error `code` of `module`.
ActivityImage ReadActivityRecord(Handle activity, std::string_view module, int code);
void WriteActivityRecord(Handle activity, const ActivityImage& image, std::string_view module,
                         int code);
RuleImage ReadRuleRecord(Handle rule, std::string_view module, int code);
void WriteRuleRecord(Handle rule, const RuleImage& image, std::string_view module, int code);

}  // namespace ov
