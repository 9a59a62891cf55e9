#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/types.h"
#include "store/records.h"

// What passes between the store and calendar files, in the store's own terms (days, minutes of
// the day, the activity flags and a recurrence rule's fields), whatever the file's format:
// the objects an import reads, and the objects an export writes, each under its UID.
namespace ov {

inline constexpr MinuteOfDay kDayStart = 1;   // 0:00
inline constexpr MinuteOfDay kDayEnd = 1440;  // 23:59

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

// An all-day event is an activity that takes no time and floats over its whole day, from 0:00
// to 23:59: it stays in its day without pushing the others out.
ActivityValues AllDayValues(std::string title);
bool IsAllDay(MinuteOfDay preferredBegin, int duration, MinuteOfDay earliest, MinuteOfDay latestEnd,
              std::uint8_t flags);

// The UID of one piece of an object (one day of a multi-day event, one occurrence of a rule the
// scheduler lacks): the object's UID and the piece's day, "<uid>-yyyymmdd".
std::string PieceUid(const std::string& uid, DayNumber piece);
// The day of a piece named so; 0 when `uid` is no piece of `origin`.
DayNumber PieceDay(const std::string& uid, const std::string& origin);

// ---- What an import reads ----

struct OneTimeImport {
    DayNumber day = 0;
    ActivityValues values;
    // The piece of its object this activity is, named by a day (one day of a multi-day event,
    // one occurrence of a rule the scheduler lacks); 0 when it is the whole object.
    DayNumber piece = 0;
};

// One occurrence of a recurring event with values of its own, as an exception of the task.
struct ChangedOccurrence {
    DayNumber day = 0;       // the occurrence's day by the rule
    DayNumber standsOn = 0;  // the day it stands on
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
    // Days the file adds to the rule's, each with its change among `changed`: changes of days
    // an earlier rule gave, as an export writes them.
    std::vector<DayNumber> added;
};

enum class OutcomeKind { Imported, Updated, Unchanged, LeftOut };

// What an import did with one event of the file, for the report.
struct ImportOutcome {
    std::string title;  // Windows-1252, as stored
    std::string text;   // what became of it, or why it was left out
    OutcomeKind kind = OutcomeKind::Imported;
};

// One object of a file under one UID: an event with its changed occurrences, as a recurring
// activity or as one-time activities.
struct ImportObject {
    std::string uid;
    std::int32_t sequence = 0;
    std::int64_t modified = 0;  // its last revision, seconds since 1970; 0 when not told
    std::unique_ptr<RecurringImport> recurring;  // apart: an import holds thousands of objects
    std::vector<OneTimeImport> oneTime;
    std::size_t outcome = 0;  // its line among the plan's outcomes
};

struct ImportPlan {
    std::vector<ImportObject> objects;
    std::vector<ImportOutcome> outcomes;
};

// ---- What an export writes ----

struct CalendarAlarm {
    bool atEnd = false;
    int minutesBefore = 0;  // negative: after
};

// An event as it stands on a day.
struct CalendarEvent {
    DayNumber day = 0;
    MinuteOfDay begin = 0;  // above 1440: in the following day
    int duration = 0;
    bool allDay = false;
    int days = 1;       // an all-day event: the days it covers
    std::string title;  // Windows-1252, as stored
    bool completed = false;
    bool highlighted = false;
    bool tentative = false;  // it does not fit its schedule
    std::vector<CalendarAlarm> alarms;
    // What the scheduler plans with, which other calendars have no words for: whether it floats
    // and the begin it prefers (0 none), its bounds (0 none).
    bool floating = false;
    MinuteOfDay preferred = 0;
    MinuteOfDay earliest = 0;
    MinuteOfDay latestEnd = 0;
};

// An occurrence of a recurring activity that stands elsewhere than its rule says, or differs.
struct CalendarInstance {
    DayNumber occurrence = 0;  // the occurrence's day by the rule
    CalendarEvent event;
    // A day the rule no longer gives (it was changed after this occurrence was): the format
    // names the day as an occurrence too.
    bool offRule = false;
};

// The event an activity of these values gives on `day`, standing alone there: at its fixed
// begin, else at the begin it prefers, else at its earliest.
CalendarEvent EventOfValues(DayNumber day, const ActivityValues& values);

struct CalendarObject {
    std::string uid;
    // An object that is one piece of another (PieceUid): that object's UID and the piece's day.
    std::string origin;
    DayNumber piece = 0;
    std::int32_t sequence = 0;
    std::int64_t modified = 0;
    // The one-time event; for a recurring activity its first occurrence exported, at the time
    // its rule gives it (its fixed begin, else where it prefers or may begin).
    CalendarEvent event;
    std::optional<RuleFields> rule;
    // A recurring activity: the days its rule gives among the exported days, from the event's
    // on, for a format that cannot say the rule; the cancelled ones; the changed ones and those
    // that stand at another time than the rule's.
    std::vector<DayNumber> occurrenceDays;
    std::vector<DayNumber> cancelled;
    std::vector<CalendarInstance> instances;
    // The rule gives no occurrence from the exported days on: the event is the days its
    // changes that stand among them replace (the first is the event's), each changed.
    bool changesOnly = false;
};

}  // namespace ov
