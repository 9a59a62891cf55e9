#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/types.h"
#include "store/records.h"

// What passes between the store and iCalendar files, in the store's own terms: days, minutes
// of the day, the activity flags and a recurrence rule's fields.
namespace ov {

// The values of one activity record, as an import creates it.
struct ActivityValues {
    std::string title;      // Windows-1252, as stored
    MinuteOfDay begin = 0;  // the fixed begin; 0 for a floating activity
    int duration = 0;       // minutes
    MinuteOfDay earliest = 0;
    MinuteOfDay latestEnd = 0;
    std::uint8_t flags = 0;  // Completed, FixedTime, Highlighted and the alarm bits
    std::int8_t alarmLead = 0;
};

struct OneTimeImport {
    DayNumber day = 0;
    ActivityValues values;
};

// One occurrence of a recurring event given values of its own, on the occurrence's own day.
struct ChangedOccurrence {
    DayNumber day = 0;
    ActivityValues values;
};

struct RecurringImport {
    ActivityValues values;
    RuleFields rule;
    // The rule's first day can lie before the event's first occurrence (weeks and months are
    // counted from it); the days between that the rule gives are cancelled occurrences.
    DayNumber firstOccurrence = 0;
    std::vector<DayNumber> cancelled;        // ascending, no day twice
    std::vector<ChangedOccurrence> changed;  // ascending by day, none on a cancelled day
};

// What an import did with one event of the file, for the report.
struct ImportOutcome {
    std::string title;  // UTF-8
    std::string text;   // what became of it, or why it was left out
    bool skipped = false;
};

struct ImportPlan {
    std::vector<OneTimeImport> oneTime;
    std::vector<RecurringImport> recurring;
    std::vector<ImportOutcome> outcomes;
};

// An event as an export writes it: a placed event of a day's schedule.
struct CalendarAlarm {
    bool atEnd = false;
    int minutesBefore = 0;  // negative: after
};

struct CalendarEvent {
    DayNumber day = 0;
    MinuteOfDay begin = 0;  // above 1440: in the following day
    int duration = 0;
    std::string title;  // Windows-1252, as stored
    bool completed = false;
    bool highlighted = false;
    std::vector<CalendarAlarm> alarms;
    std::string uid;
};

}  // namespace ov
