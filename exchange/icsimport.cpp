/*
 * Reads iCalendar text into an ImportPlan without touching the store. ReadCalendar checks the raw
 * text, parses it and hands each calendar to one CalendarReader, which pairs changed instances
 * with their recurring event by UID and then takes the events one by one. An event becomes
 * one-time activities, a recurrence rule of the scheduler's own, or, when its rule has no
 * counterpart, one-time activities over the coming year. An event that cannot be kept is reported
 * and skipped, while a thrown Refusal ends the import and empties the plan. The limits on rule
 * steps, time and activities hold for the file as a whole, since one reader carries them through
 * all its calendars.
 */
#include "exchange/icsimport.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <vector>

#include "exchange/ical.h"
#include "exchange/localzone.h"
#include "exchange/rulemap.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "store/records.h"

namespace ov {
namespace {

// Bounds of one import: what the file may hold, and how much following its rules may cost.
constexpr int kMaxComponents = 20000;
// Counts one-time activities, recurring ones and changed occurrences together; see CheckCount.
constexpr std::size_t kMaxActivities = 10000;
// A single rule that reaches this is merely cut off, while passing one of the next two bounds
// refuses the file.
constexpr int kMaxStepsPerRule = 40000;
constexpr long kMaxRuleSteps = 1000000;
constexpr std::chrono::seconds kMaxRuleTime{5};

// Also the longest all-day event that is accepted.
constexpr int kExpansionDays = 366;    // the coming year, today included
constexpr std::size_t kMaxTitle = 79;  // what the definition dialog's title field holds
// The lead is stored in a signed byte, and 127 is its largest value.
constexpr int kMaxAlarmLead = 127;
constexpr int kMinutesPerDay = 1440;
constexpr int kSecondsPerDay = 86400;
// Minutes of the day count from 1, which leaves 0 free to mean a floating activity.
constexpr MinuteOfDay kDayStart = 1;   // 0:00
constexpr MinuteOfDay kDayEnd = 1440;  // 23:59

// The whole file is refused; nothing is imported.
struct Refusal {
    // Thrown from anywhere below CalendarReader::Read and caught in ReadCalendar, which returns
    // this text as the reason.
    std::string message;
};

// Only `text` is turned to upper case, so `prefix` must be given in upper case already.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Counts the lines that open a component without parsing them, so that an oversized file is turned
// away before the library builds a tree from it. A last line without a line break is counted too,
// before the loop ends.
int CountComponents(std::string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (StartsWithNoCase(text.substr(at), "BEGIN:")) ++count;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return count;
}

// The library keeps the position of such a walk inside the parent component. Collecting the
// children first lets callers start other walks over the same parent without disturbing this one.
// The pointers stay owned by the parent.
std::vector<icalcomponent*> Children(icalcomponent* parent, icalcomponent_kind kind) {
    std::vector<icalcomponent*> children;
    for (icalcomponent* c = icalcomponent_get_first_component(parent, kind); c != nullptr;
         c = icalcomponent_get_next_component(parent, kind))
        children.push_back(c);
    return children;
}

// The parser does not fail on a bad line but leaves an X-LIC-ERROR property in the component,
// whose text is returned here.
std::optional<std::string> ParseErrorOf(icalcomponent* component) {
    icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
    return error != nullptr ? std::optional<std::string>(icalproperty_get_xlicerror(error))
                            : std::nullopt;
}

// The first parse error that the library noted in the component or anything inside it. An
// alarm that cannot be read is only left out (the import reports it), as some programs write
// their alarms' times wrongly.
std::optional<std::string> FirstParseError(icalcomponent* component) {
    if (icalcomponent_isa(component) == ICAL_VALARM_COMPONENT) return std::nullopt;
    if (auto error = ParseErrorOf(component)) return error;
    for (icalcomponent* inner : Children(component, ICAL_ANY_COMPONENT)) {
        if (auto error = FirstParseError(inner)) return error;
    }
    return std::nullopt;
}

// Collected up front for the same reason as in Children: the property walk has its position in the
// component as well.
std::vector<icalproperty*> Properties(icalcomponent* component, icalproperty_kind kind) {
    std::vector<icalproperty*> properties;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p != nullptr;
         p = icalcomponent_get_next_property(component, kind))
        properties.push_back(p);
    return properties;
}

// A title as the data file keeps it: one line in Windows-1252, as long as the definition
// dialog allows.
std::string StoredTitle(const char* summary) {
    // Trimming and cutting come after the conversion, when a character is one byte, so the cut at
    // 79 cannot split one. For a title of spaces alone the first erase removes everything, and in
    // the second npos + 1 wraps to 0, which is harmless on an empty string.
    std::string title = Utf8ToWindows1252(OneLine(summary != nullptr ? summary : ""));
    title.erase(0, title.find_first_not_of(' '));
    title.erase(title.find_last_not_of(' ') + 1);
    if (title.size() > kMaxTitle) title.resize(kMaxTitle);
    return title;
}

// The month is tested first because the number of days is looked up by it. A second of 60 is let
// through as a leap second.
bool IsValidTime(const icaltimetype& t) {
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > icaltime_days_in_month(t.month, t.year))
        return false;
    return t.is_date || (t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
                         t.second >= 0 && t.second <= 60);
}

// A date-time of the event, read with its zone.
icaltimetype TimeOf(icalproperty* property, icalcomponent* event, const std::string& title) {
    // The component is passed along so that the library can find the zone named by a TZID. A null
    // time is returned as it is, for the caller to handle; a time that is there but impossible,
    // such as 30 February, refuses the whole file.
    icaltimetype time = icalproperty_get_datetime_with_component(property, event);
    if (!icaltime_is_null_time(time) && !IsValidTime(time)) {
        throw Refusal{"the event \"" + Windows1252ToUtf8(title) +
                      "\" has an invalid date: " + icalproperty_get_value_as_string(property)};
    }
    return time;
}

// Seconds of a date-time: those with a zone as moments, those without as counted in UTC, so
// that two of the same kind subtract to their distance.
long long SecondsOf(const icaltimetype& time) {
    // Two dates, 1 March and 3 March, come out 172800 seconds apart, which TimesOf turns into two
    // days.
    if (time.is_date || time.zone == nullptr) return icaltime_as_timet(time);
    return icaltime_as_timet_with_zone(time, time.zone);
}

// The local day and minute of a date-time of the file: one with a zone (UTC too) is moved into
// the system's zone; one without is local already. Nothing outside the scheduler's days.
std::optional<LocalMoment> LocalOf(const icaltimetype& time) {
    // A time of 14:30 without a zone gives 14 * 60 + 30 + 1 = 871, as minutes count from 1; its
    // seconds are dropped. DateToDayNumber gives 0 for a date it has no number for.
    if (!time.is_date && time.zone != nullptr)
        return LocalMomentOf(static_cast<std::time_t>(SecondsOf(time)));
    DayNumber day = DateToDayNumber(time.month, time.day, time.year);
    if (day == 0) return std::nullopt;
    MinuteOfDay minute =
        time.is_date ? kDayStart : static_cast<MinuteOfDay>(time.hour * 60 + time.minute + 1);
    return LocalMoment{day, minute};
}

// Where and how long an event is.
struct EventTimes {
    bool allDay = false;
    // Kept apart from `start` because a rule counts from here, and an alarm set to a fixed moment
    // is measured from here, even when the import begins at a later occurrence.
    icaltimetype ruleStart{};  // DTSTART as the file gives it
    icaltimetype start{};      // where the import begins: DTSTART, or for a recurring event
                               // begun before 1980 its first occurrence from today on
    LocalMoment local;         // the local day and minute of `start`
    int minutes = 0;           // timed events
    int days = 1;              // all-day events: the days they cover
};

struct CalendarAlarmRead {
    bool atEnd = false;
    // Wide enough for whatever the file states; AddAlarm narrows it only after checking the range.
    long long minutesBefore = 0;
};

// The sign picks the word: -10 with `atEnd` false reads "10 minutes after the begin".
std::string AlarmText(long long minutesBefore, bool atEnd) {
    long long magnitude = minutesBefore < 0 ? -minutesBefore : minutesBefore;
    return std::to_string(magnitude) + " minutes " + (minutesBefore < 0 ? "after " : "before ") +
           (atEnd ? "the end" : "the begin");
}

// The follower of recurrence rules, with the bounds of the whole import.
class RuleFollower {
  public:
    // Visits the occurrences of the rule from `start` in order (from about `from` when it is
    // given and the rule has no count) while `visit` returns true. True when the rule came to
    // its end, false when it was cut off.
    template <typename Visit>
    bool Follow(icalrecurrencetype rule, const icaltimetype& start, const icaltimetype& from,
                Visit visit) {
        icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
        if (iterator == nullptr) return true;  // a rule that gives no occurrence
        // A rule with a count has to be walked from its start, since skipping ahead would lose the
        // occurrences that use up the count.
        if (rule.count == 0 && !icaltime_is_null_time(from) && SecondsOf(from) > SecondsOf(start))
            icalrecur_iterator_set_start(iterator, from);
        bool ended = false;
        // Of the three ways out, only running out of occurrences counts as the rule's end. A
        // visitor that returns false and the step limit both leave `ended` false, so a caller
        // cannot tell those two apart by the result.
        for (int step = 0; step < kMaxStepsPerRule; ++step) {
            CheckBudget();
            icaltimetype next = icalrecur_iterator_next(iterator);
            if (icaltime_is_null_time(next)) {
                ended = true;
                break;
            }
            // The start's zone is put on each occurrence, because SecondsOf and LocalOf decide by
            // the zone whether a time must be converted.
            next.zone = start.zone;
            if (!visit(next)) break;
        }
        icalrecur_iterator_free(iterator);
        return ended;
    }

  private:
    // Called before each step of each rule, so many short rules use up the same budget as one long
    // one.
    void CheckBudget() {
        if (++steps_ > kMaxRuleSteps || std::chrono::steady_clock::now() - began_ > kMaxRuleTime)
            throw Refusal{"its recurring events have more occurrences than an import follows"};
    }

    long steps_ = 0;
    // The clock starts when the reader is made, so parsing is not counted but everything read
    // between the rules is.
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

// Sorts the events of a file into the plan it was given. It keeps a reference to the plan, which
// must outlive it, and the window of days, today to a year on, that expanded rules are limited to.
class CalendarReader {
  public:
    CalendarReader(DayNumber today, ImportPlan& plan)
        : plan_(plan),
          windowFirst_(today),
          windowLast_(static_cast<DayNumber>(std::min<int>(today + kExpansionDays - 1, kLastDay))) {
    }

    void Read(icalcomponent* calendar);

  private:
    void ReadEvent(icalcomponent* event, const std::vector<icalcomponent*>& changes);
    std::optional<EventTimes> TimesOf(icalcomponent* event, const std::string& title,
                                      std::string& why);
    std::optional<icaltimetype> FirstOccurrenceFromToday(icalcomponent* event,
                                                         const icaltimetype& start,
                                                         const std::string& title);
    icaltimetype WindowStartFor(const icaltimetype& like) const;
    ActivityValues ValuesOf(icalcomponent* event, const std::string& title, const EventTimes& times,
                            std::string& note);
    void AddAlarm(icalcomponent* event, const EventTimes& times, ActivityValues& values,
                  std::string& note);
    void AddOneTime(const std::string& title, const EventTimes& times, ActivityValues values,
                    const std::string& note);
    bool AddRecurring(icalcomponent* event, const std::string& title, const EventTimes& times,
                      const ActivityValues& values, const std::vector<icalcomponent*>& changes,
                      const std::string& note);
    void AddExpanded(icalcomponent* event, const std::string& title, const EventTimes& times,
                     const ActivityValues& values, const std::vector<icalcomponent*>& changes,
                     const std::string& note);
    std::optional<DayNumber> LastDayOf(const icalrecurrencetype& rule, const EventTimes& times,
                                       const std::string& title);
    std::set<DayNumber> ExcludedDays(icalcomponent* event, const std::string& title);
    DayNumber ChangedDay(icalcomponent* change, const std::string& title);
    std::optional<OneTimeImport> ChangedValues(icalcomponent* change, std::string& title);
    void Report(const std::string& title, std::string text, bool skipped = false);
    void CheckCount();

    ImportPlan& plan_;
    DayNumber windowFirst_;
    DayNumber windowLast_;
    RuleFollower rules_;
    // Changed occurrences sit inside their recurring activity, where the sizes of the plan's lists
    // do not show them, so they are counted here.
    std::size_t changedCount_ = 0;
};

void CalendarReader::Report(const std::string& title, std::string text, bool skipped) {
    plan_.outcomes.push_back({title, std::move(text), skipped});
}

// Runs after each event rather than at each insertion. One event can carry the plan past the
// limit, but the import then stops before the next is read.
void CalendarReader::CheckCount() {
    if (plan_.oneTime.size() + plan_.recurring.size() + changedCount_ > kMaxActivities)
        throw Refusal{"it holds more than " + std::to_string(kMaxActivities) +
                      " activities to import"};
}

// An event with only RDATEs recurs too, although it has no rule.
bool Recurs(icalcomponent* event) {
    return !Properties(event, ICAL_RRULE_PROPERTY).empty() ||
           !Properties(event, ICAL_RDATE_PROPERTY).empty();
}

// The first occurrence of a recurring event from today on; nothing when it has none.
std::optional<icaltimetype> CalendarReader::FirstOccurrenceFromToday(icalcomponent* event,
                                                                     const icaltimetype& start,
                                                                     const std::string& title) {
    std::optional<icaltimetype> first;
    // Returns whether the rule should be followed further. Days before today are passed over; the
    // first one from today on ends the walk and is kept if it beats what another rule or an RDATE
    // has offered.
    auto consider = [&](const icaltimetype& time) {
        std::optional<LocalMoment> local = LocalOf(time);
        // LocalOf gives nothing at either end of the scheduler's days, and the year tells which:
        // before 1980 the walk goes on, past the last day it stops.
        if (!local) return time.year < 1980;  // on over the days before 1980
        if (local->day < windowFirst_) return true;
        if (!first || SecondsOf(time) < SecondsOf(*first)) first = time;
        return false;
    };
    for (icalproperty* rule : Properties(event, ICAL_RRULE_PROPERTY))
        rules_.Follow(icalproperty_get_rrule(rule), start, WindowStartFor(start), consider);
    // RDATEs need not be in order, so each is considered and the earliest wins. The answer of
    // `consider` matters only to a rule's walk.
    for (icalproperty* rdate : Properties(event, ICAL_RDATE_PROPERTY)) {
        icaltimetype time = TimeOf(rdate, event, title);
        if (!icaltime_is_null_time(time)) consider(time);
    }
    return first;
}

// A date-time a day before today in the zone of `like`, where following a rule may skip to.
icaltimetype CalendarReader::WindowStartFor(const icaltimetype& like) const {
    // The day of slack covers zones: an occurrence at 0:30 today local time can be 23:30 yesterday
    // in its own zone. Whatever turns out to lie before today is dropped by the visitors.
    return icaltime_from_timet_with_zone(MomentOfLocal(windowFirst_, kDayStart) - kSecondsPerDay,
                                         like.is_date, like.zone);
}

std::optional<EventTimes> CalendarReader::TimesOf(icalcomponent* event, const std::string& title,
                                                  std::string& why) {
    icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    EventTimes times;
    times.ruleStart =
        startProperty != nullptr ? TimeOf(startProperty, event, title) : icaltime_null_time();
    if (icaltime_is_null_time(times.ruleStart)) {
        why = "it has no start";
        return std::nullopt;
    }
    times.start = times.ruleStart;
    times.allDay = times.start.is_date != 0;

    long long seconds = 0;
    // An end takes precedence over a duration. A timed event with neither keeps 0 seconds and so
    // becomes an activity without length.
    if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        icaltimetype endTime = TimeOf(end, event, title);
        if (!icaltime_is_null_time(endTime)) seconds = SecondsOf(endTime) - SecondsOf(times.start);
    } else if (icalproperty* duration =
                   icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
    } else if (times.allDay) {
        seconds = kSecondsPerDay;  // a date alone is the whole day
    }
    if (seconds < 0) {
        why = "it ends before it begins";
        return std::nullopt;
    }

    // A birthday recurs from the year of birth: such an event comes in from today on.
    if (times.start.year < 1980 && Recurs(event)) {
        // This has to come before the local day is looked up, since a start before 1980 has none
        // and would be turned away. Only `start` moves; `ruleStart` keeps the year of birth.
        std::optional<icaltimetype> first = FirstOccurrenceFromToday(event, times.start, title);
        if (!first) {
            why = "it has no occurrence from today on";
            return std::nullopt;
        }
        times.start = *first;
    }
    std::optional<LocalMoment> local = LocalOf(times.start);
    if (!local) {
        why = "it lies outside the years 1980 to 2068";
        return std::nullopt;
    }
    times.local = *local;

    if (times.allDay) {
        // The end date of an all-day event is the day after its last, so 1 to 3 March is 172800
        // seconds and gives 2 days. Part of a day is rounded up, and an event without length still
        // covers one.
        long long days = std::max<long long>(1, (seconds + kSecondsPerDay - 1) / kSecondsPerDay);
        if (days > kExpansionDays) {
            why = "it lasts more than a year";
            return std::nullopt;
        }
        times.days = static_cast<int>(days);
        // The start is known to be in range by now, but the last day covered must be as well, as
        // AddOneTime makes an activity for each.
        if (times.local.day + times.days - 1 > kLastDay) {
            why = "it lies outside the years 1980 to 2068";
            return std::nullopt;
        }
    } else if (seconds > static_cast<long long>(kMinutesPerDay) * 60) {
        // Exactly 24 hours still passes; one second more does not.
        why = "it lasts longer than a day";
        return std::nullopt;
    } else {
        // Seconds are cut off, so 90 seconds count as 1 minute.
        times.minutes = static_cast<int>(seconds / 60);
    }
    return times;
}

// Fits an event's alarms into the one lead and the two bits a record has. The first usable alarm
// sets the lead, and others are kept only if they share it. With 10 minutes before the begin, 10
// before the end and 5 before the begin, the first two set both bits and the third is dropped with
// a note.
void CalendarReader::AddAlarm(icalcomponent* event, const EventTimes& times, ActivityValues& values,
                              std::string& note) {
    std::vector<CalendarAlarmRead> alarms;
    for (icalcomponent* alarm : Children(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        // FirstParseError passes over alarms on purpose, so a damaged one arrives here and costs
        // only itself.
        if (trigger == nullptr || ParseErrorOf(alarm)) {
            note += "; an alarm that cannot be read was left out";
            continue;
        }
        icaltriggertype when = icalproperty_get_trigger(trigger);
        CalendarAlarmRead read;
        // A null time means the trigger is relative. One of -15 minutes is -900 seconds and gives
        // 15 minutes before.
        if (icaltime_is_null_time(when.time)) {
            read.minutesBefore = -icaldurationtype_as_int(when.duration) / 60;
            icalparameter* related =
                icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
            read.atEnd =
                related != nullptr && icalparameter_get_related(related) == ICAL_RELATED_END;
        } else {
            if (!IsValidTime(when.time)) continue;
            // A fixed moment belongs to the occurrence at DTSTART. Measured from `ruleStart`, the
            // distance stays right for an event whose import begins at a later occurrence.
            read.minutesBefore = (SecondsOf(times.ruleStart) - SecondsOf(when.time)) / 60;
        }
        alarms.push_back(read);
    }
    if (alarms.empty()) return;
    const CalendarAlarmRead& first = alarms.front();
    // Has to precede the cast to a signed byte below, which would turn 200 into another lead.
    if (first.minutesBefore < -kMaxAlarmLead || first.minutesBefore > kMaxAlarmLead) {
        note += "; its alarm " + AlarmText(first.minutesBefore, first.atEnd) +
                " was left out: an alarm is at most 127 minutes away";
        return;
    }
    values.alarmLead = static_cast<std::int8_t>(first.minutesBefore);
    values.flags |= AlarmOn;
    std::size_t kept = 0;
    for (const CalendarAlarmRead& alarm : alarms) {
        if (alarm.minutesBefore != first.minutesBefore) continue;
        values.flags |= alarm.atEnd ? AlarmAtEnd : AlarmAtBegin;
        ++kept;
    }
    // Alarms that merely repeat the same lead count as kept and cause no note.
    if (kept < alarms.size())
        note += "; only its alarm " + AlarmText(first.minutesBefore, first.atEnd) + " was kept";
}

ActivityValues CalendarReader::ValuesOf(icalcomponent* event, const std::string& title,
                                        const EventTimes& times, std::string& note) {
    ActivityValues values;
    values.title = title;
    if (times.allDay) {
        // A whole day's event floats within its day and takes no time from the others.
        values.earliest = kDayStart;
        values.latestEnd = kDayEnd;
    } else {
        // A fixed begin is at least 1. WhenText and AddExpanded rely on this, taking a begin of 0
        // for an all-day activity.
        values.begin = times.local.minute;
        values.duration = times.minutes;
        values.flags = FixedTime;
    }
    // Two marks count as completed: the status, which other programs may write, and the category
    // that the export uses.
    bool completed = icalcomponent_get_status(event) == ICAL_STATUS_COMPLETED;
    for (icalproperty* categories : Properties(event, ICAL_CATEGORIES_PROPERTY)) {
        std::string list = icalproperty_get_categories(categories);
        // Walks the comma-separated list. When no comma is left, `end` becomes the list's size,
        // and the step past it ends the loop.
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t end = std::min(list.find(',', at), list.size());
            std::string_view category = std::string_view(list).substr(at, end - at);
            // Equal length together with a matching prefix makes a comparison of the whole word
            // that ignores case, so "Completed" matches and "Completed-late" does not.
            if (category.size() == std::string_view(kCompletedCategory).size() &&
                StartsWithNoCase(category, kCompletedCategory))
                completed = true;
            at = end + 1;
        }
    }
    if (completed) values.flags |= Completed;
    if (icalproperty* priority = icalcomponent_get_first_property(event, ICAL_PRIORITY_PROPERTY)) {
        int level = icalproperty_get_priority(priority);
        // In iCalendar 1 is the highest priority, 5 the middle, and 0 means none was set.
        if (level >= 1 && level <= 4) values.flags |= Highlighted;  // the high priorities
    }
    // Comes after the flags are assigned for a timed event, because it only adds its bits to them.
    AddAlarm(event, times, values, note);
    return values;
}

std::string WhenText(DayNumber day, const ActivityValues& values) {
    std::string text = FormatShortWeekdayDate(day);
    return values.begin != 0 ? text + " at " + FormatTime(values.begin) : text + ", all day";
}

void CalendarReader::AddOneTime(const std::string& title, const EventTimes& times,
                                ActivityValues values, const std::string& note) {
    // An all-day event of three days becomes three activities on consecutive days with the same
    // values. Timed events have `days` at 1 and give one.
    for (int i = 0; i < times.days; ++i)
        plan_.oneTime.push_back({static_cast<DayNumber>(times.local.day + i), values});
    std::string text = times.days == 1 ? "on " + WhenText(times.local.day, values)
                                       : "on " + std::to_string(times.days) + " days from " +
                                             WhenText(times.local.day, values);
    Report(title, text + note);
}

// The days the event's EXDATEs take out of its occurrences.
std::set<DayNumber> CalendarReader::ExcludedDays(icalcomponent* event, const std::string& title) {
    std::set<DayNumber> days;
    for (icalproperty* exdate : Properties(event, ICAL_EXDATE_PROPERTY)) {
        icaltimetype time = TimeOf(exdate, event, title);
        if (icaltime_is_null_time(time)) continue;
        if (std::optional<LocalMoment> local = LocalOf(time)) days.insert(local->day);
    }
    return days;
}

// The day of the occurrence that a changed instance replaces; 0 when it lies outside the
// scheduler's days.
DayNumber CalendarReader::ChangedDay(icalcomponent* change, const std::string& title) {
    // Read puts an event among the changes only if it has a RECURRENCE-ID, so the property is
    // there for those that come this way.
    icalproperty* id = icalcomponent_get_first_property(change, ICAL_RECURRENCEID_PROPERTY);
    std::optional<LocalMoment> local = LocalOf(TimeOf(id, change, title));
    return local ? local->day : 0;
}

// A changed instance as an activity of its own day; nothing when it is cancelled or cannot be
// kept (then `title` is its title and the report says why).
std::optional<OneTimeImport> CalendarReader::ChangedValues(icalcomponent* change,
                                                           std::string& title) {
    // Set before any return, so that the caller has the title in every case.
    title = StoredTitle(icalcomponent_get_summary(change));
    // Nothing is reported here: the callers take the occurrence off its day, and that is all a
    // cancelled one asks for.
    if (icalcomponent_get_status(change) == ICAL_STATUS_CANCELLED) return std::nullopt;
    std::string why;
    std::optional<EventTimes> times = TimesOf(change, title, why);
    // The result is a single activity on a single day, which cannot stand for a longer one.
    if (times && times->allDay && times->days > 1) {
        why = "it lasts several days";
        times.reset();
    }
    if (!times) {
        Report(title, "a changed occurrence: " + why, true);
        return std::nullopt;
    }
    std::string note;
    return OneTimeImport{times->local.day, ValuesOf(change, title, *times, note)};
}

// The day of the rule's last occurrence: 0 when it goes on past 2068; nothing when it has none.
std::optional<DayNumber> CalendarReader::LastDayOf(const icalrecurrencetype& rule,
                                                   const EventTimes& times,
                                                   const std::string& title) {
    // The last day of a counted rule can only be found by walking it, and from DTSTART, even if
    // the import begins later, as earlier occurrences use up the count.
    if (rule.count > 0) {
        icaltimetype last = icaltime_null_time();
        bool ended =
            rules_.Follow(rule, times.ruleStart, icaltime_null_time(), [&](const icaltimetype& t) {
                last = t;
                return true;
            });
        // Cut off, the rule has gone on for longer than the scheduler's days.
        if (!ended) return 0;
        // No occurrence at all: AddRecurring then gives up, and the event is expanded instead.
        if (icaltime_is_null_time(last)) return std::nullopt;
        std::optional<LocalMoment> local = LocalOf(last);
        return local ? local->day : 0;
    }
    // With neither a count nor an end the rule goes on for good.
    if (icaltime_is_null_time(rule.until)) return 0;
    if (!IsValidTime(rule.until))
        throw Refusal{"the event \"" + Windows1252ToUtf8(title) +
                      "\" has an invalid end of its rule"};
    std::optional<LocalMoment> until = LocalOf(rule.until);
    // An end past the scheduler's days is as good as none and gives 0; one before them leaves no
    // occurrence to keep.
    if (!until) return rule.until.year > 2068 ? std::optional<DayNumber>(0) : std::nullopt;
    // The last occurrence begins no later than the rule's end.
    bool beforeTheTime = !rule.until.is_date && !times.allDay && until->minute < times.local.minute;
    // With an end on 10 March at 9:00 (minute 541) and occurrences at 14:00 (minute 841), that
    // day's occurrence comes too late, so the last day is 9 March. The result is a bound and need
    // not be a day that the rule gives.
    return static_cast<DayNumber>(until->day - (beforeTheTime ? 1 : 0));
}

// Returns false only before anything has been added to the plan or reported, so that ReadEvent can
// pass the same event to AddExpanded. A new reason to give up must be tested above the point where
// `recurring` is built.
bool CalendarReader::AddRecurring(icalcomponent* event, const std::string& title,
                                  const EventTimes& times, const ActivityValues& values,
                                  const std::vector<icalcomponent*>& changes,
                                  const std::string& note) {
    std::vector<icalproperty*> rules = Properties(event, ICAL_RRULE_PROPERTY);
    // A rule counts in the event's own days; it maps when those are the local days.
    bool sameDays =
        DateToDayNumber(times.start.month, times.start.day, times.start.year) == times.local.day;
    // An event at 23:00 on Mondays in its own zone can fall at 1:00 on Tuesdays here. Its rule
    // would then name the wrong weekday, so it is expanded, as is one with several rules or extra
    // dates.
    if (rules.size() != 1 || !Properties(event, ICAL_RDATE_PROPERTY).empty() || !sameDays)
        return false;
    icalrecurrencetype rule = icalproperty_get_rrule(rules.front());
    std::optional<MappedRule> mapped = MapRule(rule, times.local.day);
    if (!mapped) return false;
    std::optional<DayNumber> lastDay = LastDayOf(rule, times, title);
    if (!lastDay || (*lastDay != 0 && *lastDay < times.local.day)) return false;

    RecurringImport recurring{values, mapped->rule, mapped->firstOccurrence, {}, {}};
    recurring.rule.lastDay = *lastDay;
    // A set, because the same day can come from an EXDATE and from a change; it also gives the
    // ascending order without repeats that RecurringImport asks for.
    std::set<DayNumber> cancelled = ExcludedDays(event, title);
    std::map<DayNumber, ActivityValues> changed;
    for (icalcomponent* change : changes) {
        DayNumber day = ChangedDay(change, title);
        std::string changeTitle;
        std::optional<OneTimeImport> instance = ChangedValues(change, changeTitle);
        if (day == 0) continue;
        // A change that stays on its day remains part of the recurring activity, with its own
        // values. If two changes name the same day, the first is kept.
        if (instance && instance->day == day) {
            changed.emplace(day, instance->values);
            continue;
        }
        // Moved to another day, cancelled or not kept: the occurrence is no more on its day.
        cancelled.insert(day);
        if (instance) {
            plan_.oneTime.push_back(*instance);
            Report(changeTitle,
                   "a changed occurrence: on " + WhenText(instance->day, instance->values));
        }
    }
    recurring.cancelled.assign(cancelled.begin(), cancelled.end());
    for (const auto& [day, dayValues] : changed) {
        // A cancelled day wins over changed values, which keeps the two lists from sharing a day.
        if (!cancelled.count(day)) recurring.changed.push_back({day, dayValues});
    }
    changedCount_ += recurring.changed.size();
    plan_.recurring.push_back(std::move(recurring));
    std::string text = "recurring from " + WhenText(times.local.day, values);
    if (*lastDay != 0) text += " until " + FormatDate(*lastDay);
    Report(title, text + note);
    return true;
}

// Lists the occurrences within the window as one-time activities, for rules that the scheduler
// cannot hold. The order matters: rules, DTSTART and RDATEs fill the map first, and then the
// changes take out the days they replace.
void CalendarReader::AddExpanded(icalcomponent* event, const std::string& title,
                                 const EventTimes& times, const ActivityValues& values,
                                 const std::vector<icalcomponent*>& changes,
                                 const std::string& note) {
    std::set<DayNumber> excluded = ExcludedDays(event, title);
    std::map<DayNumber, MinuteOfDay> occurrences;  // one a day at most: the first
    auto keep = [&](const icaltimetype& time) {
        std::optional<LocalMoment> local = LocalOf(time);
        if (!local) return time.year < 1980;  // go on past days before 1980, stop after 2068
        // Occurrences of a rule come in order, so the first one past the window ends the walk.
        if (local->day > windowLast_) return false;
        // `emplace` leaves an entry that is already there, so the first occurrence offered for a
        // day is the one kept.
        if (local->day >= windowFirst_ && !excluded.count(local->day))
            occurrences.emplace(local->day, local->minute);
        return true;
    };
    for (icalproperty* rule : Properties(event, ICAL_RRULE_PROPERTY))
        rules_.Follow(icalproperty_get_rrule(rule), times.ruleStart,
                      WindowStartFor(times.ruleStart), keep);
    // DTSTART is an occurrence even if no rule yields it. If a rule did yield it, the second offer
    // changes nothing.
    keep(times.ruleStart);
    for (icalproperty* rdate : Properties(event, ICAL_RDATE_PROPERTY)) {
        icaltimetype time = TimeOf(rdate, event, title);
        if (!icaltime_is_null_time(time)) keep(time);
    }
    for (icalcomponent* change : changes) {
        DayNumber day = ChangedDay(change, title);
        // The original goes even when its replacement is cancelled, cannot be kept or falls
        // outside the window.
        occurrences.erase(day);
        std::string changeTitle;
        std::optional<OneTimeImport> changed = ChangedValues(change, changeTitle);
        if (changed && changed->day >= windowFirst_ && changed->day <= windowLast_) {
            plan_.oneTime.push_back(*changed);
            Report(changeTitle,
                   "a changed occurrence: on " + WhenText(changed->day, changed->values));
        }
    }
    if (occurrences.empty()) {
        Report(title, "it has no occurrence in the coming year", true);
        return;
    }
    for (const auto& [day, minute] : occurrences) {
        ActivityValues occurrence = values;
        // Each day takes its own local minute, since an event in another zone can shift by an hour
        // when only one of the two zones changes its clocks. All-day activities stay at 0.
        if (occurrence.begin != 0) occurrence.begin = minute;
        plan_.oneTime.push_back({day, occurrence});
    }
    Report(title, "as " + std::to_string(occurrences.size()) + " one-time events from " +
                      FormatDate(occurrences.begin()->first) + " to " +
                      FormatDate(occurrences.rbegin()->first) +
                      " (the scheduler has no rule like its own)" + note);
}

// Tests what rules an event out before doing any costly work, then tries the best form first:
// one-time, then recurring, then expanded. Each way out leaves at least one line in the report.
void CalendarReader::ReadEvent(icalcomponent* event, const std::vector<icalcomponent*>& changes) {
    std::string title = StoredTitle(icalcomponent_get_summary(event));
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) {
        Report(title, "it is cancelled", true);
        return;
    }
    // Importing it without the EXRULE would bring in occurrences that the event itself leaves out.
    if (!Properties(event, ICAL_EXRULE_PROPERTY).empty()) {
        Report(title,
               "it leaves out occurrences by a rule (EXRULE), which an import does not follow",
               true);
        return;
    }
    for (icalproperty* rule : Properties(event, ICAL_RRULE_PROPERTY)) {
        // The library orders its frequencies from seconds up to years, so anything below daily is
        // hourly or finer. This comes before TimesOf, which may already follow the rule of an
        // event begun before 1980.
        if (icalproperty_get_rrule(rule).freq < ICAL_DAILY_RECURRENCE) {
            Report(title, "it repeats more often than once a day", true);
            return;
        }
    }
    std::string why;
    std::optional<EventTimes> times = TimesOf(event, title, why);
    if (!times) {
        Report(title, why, true);
        return;
    }
    std::string note;
    ActivityValues values = ValuesOf(event, title, *times, note);
    if (!Recurs(event)) {
        AddOneTime(title, *times, values, note);
        return;
    }
    // A recurring activity occupies one day per occurrence, so there is no form for this one.
    if (times->allDay && times->days > 1) {
        Report(title, "it recurs and lasts several days", true);
        return;
    }
    if (!AddRecurring(event, title, *times, values, changes, note))
        AddExpanded(event, title, *times, values, changes, note);
}

void CalendarReader::Read(icalcomponent* calendar) {
    for (icalcomponent* todo : Children(calendar, ICAL_VTODO_COMPONENT))
        Report(StoredTitle(icalcomponent_get_summary(todo)), "it is a to-do, not an event", true);
    for (icalcomponent* journal : Children(calendar, ICAL_VJOURNAL_COMPONENT))
        Report(StoredTitle(icalcomponent_get_summary(journal)),
               "it is a journal entry, not an event", true);

    // Changed instances of a recurring event are events of their own with the event's UID.
    std::vector<icalcomponent*> masters;
    std::map<std::string, std::vector<icalcomponent*>> changes;
    for (icalcomponent* event : Children(calendar, ICAL_VEVENT_COMPONENT)) {
        const char* uid = icalcomponent_get_uid(event);
        // Without a UID an instance cannot be tied to its recurring event, so it is read as an
        // event in its own right.
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr &&
            uid != nullptr)
            changes[uid].push_back(event);
        else
            masters.push_back(event);
    }
    for (icalcomponent* event : masters) {
        const char* uid = icalcomponent_get_uid(event);
        std::vector<icalcomponent*> own;
        if (uid != nullptr) {
            // The first event with a UID takes all changes filed under it. Erasing the entry
            // leaves in `changes` just those whose recurring event never turned up.
            if (auto found = changes.find(uid); found != changes.end()) {
                own = std::move(found->second);
                changes.erase(found);
            }
        }
        ReadEvent(event, own);
        CheckCount();
    }
    // Changed instances without their recurring event stand on their own.
    for (const auto& [uid, events] : changes) {
        for (icalcomponent* event : events) {
            // Read by its own start like any other event, with no occurrence to replace.
            ReadEvent(event, {});
            CheckCount();
        }
    }
}

// The parser returns a lone calendar as the root itself and wraps several top-level components in
// an XROOT. Any other root gives an empty list, which ReadCalendar turns away.
std::vector<icalcomponent*> Calendars(icalcomponent* root) {
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) return {root};
    if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT)
        return Children(root, ICAL_VCALENDAR_COMPONENT);
    return {};
}

}  // namespace

// Returns nothing on success, otherwise the reason as a clause beginning with "it". The plan is
// filled only once all checks on the text and the parsed tree have passed.
std::optional<std::string> ReadCalendar(std::string_view text, DayNumber today, ImportPlan& plan) {
    if (text.size() > kMaxCalendarBytes) return "it is larger than 8 MiB";
    // The parser takes a C string and would stop at the first NUL, silently dropping the rest.
    if (text.find('\0') != std::string_view::npos) return "it is not a text file";
    if (CountComponents(text) > kMaxComponents)
        return "it holds more than " + std::to_string(kMaxComponents) + " components";
    PrepareIcal();
    // The view need not end in a NUL, which the parser requires.
    std::string copy(text);
    IcalComponent root(icalparser_parse_string(copy.c_str()));
    if (!root) return "it is not an iCalendar file, or a component in it is not ended";
    std::vector<icalcomponent*> calendars = Calendars(root.get());
    if (calendars.empty()) return "it is not an iCalendar file: it holds no calendar";
    if (std::optional<std::string> error = FirstParseError(root.get()))
        return "it is malformed: " + *error;
    try {
        // The reader works with bare pointers into the tree, which `root` keeps alive until the
        // function returns.
        CalendarReader reader(today, plan);
        for (icalcomponent* calendar : calendars)
            reader.Read(calendar);
    } catch (const Refusal& refusal) {
        // Drops what earlier events had already added, report lines included, so a refused file
        // leaves nothing behind.
        plan = {};
        return refusal.message;
    }
    return std::nullopt;
}

}  // namespace ov
