#include "icalendar/icsimport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "exchange/localzone.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/fnv.h"
#include "foundation/format.h"
#include "icalendar/contentlines.h"
#include "icalendar/ical.h"
#include "icalendar/rulemap.h"
#include "icalendar/zones.h"
#include "store/records.h"

namespace ov {
namespace {

using ics::Component;
using ics::Property;

// Bounds of one import: what the file may hold, and how much following its rules may cost.
constexpr std::size_t kMaxActivities = 20000;  // about two thirds of what the store holds
constexpr int kMaxStepsPerRule = 40000;
constexpr long kMaxRuleSteps = 2000000;
constexpr std::chrono::seconds kMaxRuleTime{5};
// Longer values than these are no date, duration or rule.
constexpr std::size_t kMaxRuleText = 1024;
constexpr std::size_t kMaxDurationText = 64;

constexpr int kExpansionDays = 366;    // the coming year, today included
constexpr std::size_t kMaxTitle = 79;  // what the definition dialog's title field holds
constexpr int kMaxAlarmLead = 127;
constexpr int kMinutesPerDay = 1440;
constexpr int kSecondsPerDay = 86400;

// The whole file is refused; nothing is imported.
struct Refusal {
    std::string message;
};

// The taker of the objects stopped the reading.
struct Stopped {};

// An event that cannot be kept: why, for the report.
struct LeftOut {
    std::string why;
};

// Why the value of a property (or one item of its list) cannot be read, naming its line.
LeftOut Unreadable(const Property& property, std::string_view value, std::string_view what) {
    return {"line " + std::to_string(property.line) + ", " + property.name + ": " +
            ics::Quoted(value) + " is not " + std::string(what)};
}

LeftOut Unreadable(const Property& property, std::string_view what) {
    return Unreadable(property, property.value, what);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A title as the data file keeps it: one line in Windows-1252, as long as the definition
// dialog allows.
std::string StoredTitle(const Component& component) {
    const Property* summary = component.First("SUMMARY");
    std::string title =
        Utf8ToWindows1252(OneLine(summary != nullptr ? ics::Unescaped(summary->value) : ""));
    title.erase(0, title.find_first_not_of(' '));
    title.erase(title.find_last_not_of(' ') + 1);
    if (title.size() > kMaxTitle) title.resize(kMaxTitle);
    return title;
}

bool IsValidTime(const icaltimetype& t) {
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > icaltime_days_in_month(t.month, t.year))
        return false;
    return t.is_date || (t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
                         t.second >= 0 && t.second <= 60);
}

bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& number) {
    number = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
    }
    return true;
}

// A DATE (20261224) or DATE-TIME (20261224T093000, with Z in UTC); nothing when it is neither.
std::optional<icaltimetype> ParseTime(std::string_view text) {
    icaltimetype time = icaltime_null_time();
    const bool utc = text.size() == 16 && text[15] == 'Z';
    if (text.size() == 8) {
        time.is_date = 1;
    } else if (!((text.size() == 15 || utc) && (text[8] == 'T' || text[8] == 't'))) {
        return std::nullopt;
    }
    if (!ReadDigits(text, 0, 4, time.year) || !ReadDigits(text, 4, 2, time.month) ||
        !ReadDigits(text, 6, 2, time.day))
        return std::nullopt;
    if (!time.is_date &&
        (!ReadDigits(text, 9, 2, time.hour) || !ReadDigits(text, 11, 2, time.minute) ||
         !ReadDigits(text, 13, 2, time.second)))
        return std::nullopt;
    if (utc) time.zone = icaltimezone_get_utc_timezone();
    return time;
}

// A DURATION (-PT15M, P1DT2H, P2W); nothing when it is none.
std::optional<long long> ParseDuration(std::string_view text) {
    if (text.size() > kMaxDurationText) return std::nullopt;
    long long sign = 1;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) sign = text[at++] == '-' ? -1 : 1;
    if (at >= text.size() || text[at++] != 'P') return std::nullopt;
    long long seconds = 0;
    bool inTime = false;
    bool any = false;
    while (at < text.size()) {
        if (text[at] == 'T' && !inTime) {
            inTime = true;
            ++at;
            continue;
        }
        long long number = 0;
        std::size_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 9) {
            number = number * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0 || at >= text.size()) return std::nullopt;
        const char unit = text[at++];
        if (!inTime && unit == 'W') {
            seconds += number * 7 * kSecondsPerDay;
        } else if (!inTime && unit == 'D') {
            seconds += number * kSecondsPerDay;
        } else if (inTime && unit == 'H') {
            seconds += number * 3600;
        } else if (inTime && unit == 'M') {
            seconds += number * 60;
        } else if (inTime && unit == 'S') {
            seconds += number;
        } else {
            return std::nullopt;
        }
        any = true;
    }
    if (!any) return std::nullopt;
    return sign * seconds;
}

// Seconds of a date-time: those with a zone as moments, those without as counted in UTC, so
// that two of the same kind subtract to their distance.
long long SecondsOf(const icaltimetype& time) {
    if (time.is_date || time.zone == nullptr) return icaltime_as_timet(time);
    return icaltime_as_timet_with_zone(time, time.zone);
}

// The local day and minute of a date-time of the file: one with a zone (UTC too) is moved into
// the system's zone; one without is local already. Nothing outside the scheduler's days.
std::optional<LocalMoment> LocalOf(const icaltimetype& time) {
    if (!time.is_date && time.zone != nullptr)
        return LocalMomentOf(static_cast<std::time_t>(SecondsOf(time)));
    DayNumber day = DateToDayNumber(time.month, time.day, time.year);
    if (day == 0) return std::nullopt;
    MinuteOfDay minute =
        time.is_date ? kDayStart : static_cast<MinuteOfDay>(time.hour * 60 + time.minute + 1);
    return LocalMoment{day, minute};
}

// The day a date-time names in the zone of the event's start (where its rule counts days).
DayNumber OwnDay(icaltimetype time, const icaltimetype& start) {
    if (!time.is_date && time.zone != nullptr && start.zone != nullptr && time.zone != start.zone)
        time = icaltime_convert_to_zone(time, const_cast<icaltimezone*>(start.zone));
    return DateToDayNumber(time.month, time.day, time.year);
}

// Where and how long an event is.
struct EventTimes {
    bool allDay = false;
    icaltimetype ruleStart{};  // DTSTART as the file gives it
    icaltimetype start{};      // where the import begins: DTSTART, or for a recurring event
                               // begun before 1980 its first occurrence from today on
    LocalMoment local;         // the local day and minute of `start`
    int minutes = 0;           // timed events
    int days = 1;              // all-day events: the days they cover
};

struct CalendarAlarmRead {
    bool atEnd = false;
    long long minutesBefore = 0;
};

std::string AlarmText(long long minutesBefore, bool atEnd) {
    long long magnitude = minutesBefore < 0 ? -minutesBefore : minutesBefore;
    return CountText(magnitude, "minute", "minutes") +
           (minutesBefore < 0 ? " after " : " before ") + (atEnd ? "the end" : "the begin");
}

std::string WhenText(DayNumber day, const ActivityValues& values) {
    std::string text = FormatShortWeekdayDate(day);
    return values.begin != 0 ? text + " at " + FormatTime(values.begin) : text + ", all day";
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
        if (rule.count == 0 && !icaltime_is_null_time(from) && SecondsOf(from) > SecondsOf(start))
            icalrecur_iterator_set_start(iterator, from);
        bool ended = false;
        for (int step = 0; step < kMaxStepsPerRule; ++step) {
            CheckBudget();
            icaltimetype next = icalrecur_iterator_next(iterator);
            if (icaltime_is_null_time(next)) {
                ended = true;
                break;
            }
            next.zone = start.zone;
            if (!visit(next)) break;
        }
        icalrecur_iterator_free(iterator);
        return ended;
    }

  private:
    void CheckBudget() {
        if (++steps_ > kMaxRuleSteps || std::chrono::steady_clock::now() - began_ > kMaxRuleTime)
            throw Refusal{"its recurring events have more occurrences than an import follows"};
    }

    long steps_ = 0;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

// An occurrence of a rule over the coming year: its own day (in its zone) and where it
// stands in the system's.
struct Occurrence {
    DayNumber own = 0;
    LocalMoment local;
};

class EventReader {
  public:
    EventReader(DayNumber today, std::vector<ImportOutcome>& outcomes, const ObjectTaker& take)
        : outcomes_(outcomes),
          take_(take),
          windowFirst_(today),
          windowLast_(static_cast<DayNumber>(std::min<int>(today + kExpansionDays - 1, kLastDay))) {
    }

    // The first reading of the file: its zones, and the UIDs of its events and changed
    // occurrences, so that the second can take each event with its changes as soon as it has
    // them all.
    void Learn(const Component& component);
    // The second reading, component by component.
    void Take(Component component);
    // Room for what the second reading makes, as the first counted it.
    void Reserve();

  private:
    void ReadEvent(const Component& event, const std::vector<Component>& changes, std::string uid);
    void ReadLoneChanges(const std::vector<Component>& changes, const std::string& uid);
    icaltimetype TimeOf(const Property& property, std::string_view value, std::string& note) const;
    icaltimetype TimeOf(const Property& property, std::string& note) const {
        return TimeOf(property, property.value, note);
    }
    std::optional<icaltimetype> ReplacedTime(const Component& change);
    bool EachChanged(const std::set<DayNumber>& days, const std::vector<Component>& changes,
                     const icaltimetype& ruleStart) const;
    EventTimes TimesOf(const Component& event, std::string& note);
    std::optional<icaltimetype> FirstOccurrenceFromToday(const Component& event,
                                                         const EventTimes& times);
    icaltimetype WindowStartFor(const icaltimetype& like) const;
    std::vector<icalrecurrencetype> RulesOf(const Component& event) const;
    std::vector<icaltimetype> DatesOf(const Component& event, std::string_view name) const;
    ActivityValues ValuesOf(const Component& event, const std::string& title,
                            const EventTimes& times, std::string& note) const;
    void AddAlarm(const Component& event, const EventTimes& times, ActivityValues& values,
                  std::string& note) const;
    void AddOneTime(ImportObject& object, const EventTimes& times, const ActivityValues& values,
                    std::string& text);
    bool AddRecurring(ImportObject& object, const Component& event, const EventTimes& times,
                      ActivityValues values, const std::vector<Component>& changes,
                      std::string& text);
    void AddExpanded(ImportObject& object, const Component& event, const EventTimes& times,
                     const ActivityValues& values, const std::vector<Component>& changes,
                     std::string& text);
    std::vector<Occurrence> OccurrencesOverTheYear(const icalrecurrencetype& rule,
                                                   const EventTimes& times);
    std::optional<DayNumber> LastDayOf(const icalrecurrencetype& rule, const EventTimes& times);
    std::optional<OneTimeImport> ChangedValues(const Component& change);
    void Report(const std::string& title, std::string text, OutcomeKind kind);
    void Give(ImportObject object);
    void LeaveOut(const std::string& title, std::string why);
    void CheckCount();

    // What the first reading learned of each UID.
    struct Counts {
        int events = 0;
        std::size_t changes = 0;
    };
    // An event waiting for its changed occurrences, and those that came.
    struct Waiting {
        std::optional<Component> event;
        std::string uid;
        std::vector<Component> changes;
    };

    std::vector<ImportOutcome>& outcomes_;
    const ObjectTaker& take_;
    std::unordered_map<std::string, Counts> counts_;
    std::unordered_map<std::string, int> taken_;  // events of each UID taken so far
    std::unordered_map<std::string, Waiting> waiting_;
    std::size_t reported_ = 0;  // the events, to-dos and journal entries
    DayNumber windowFirst_;
    DayNumber windowLast_;
    ics::FileZones zones_;
    RuleFollower rules_;
    std::size_t activities_ = 0;
};

void EventReader::Report(const std::string& title, std::string text, OutcomeKind kind) {
    outcomes_.push_back({title, std::move(text), kind});
}

void EventReader::Give(ImportObject object) {
    if (!take_(std::move(object))) throw Stopped{};
}

void EventReader::LeaveOut(const std::string& title, std::string why) {
    Report(title, std::move(why), OutcomeKind::LeftOut);
}

void EventReader::CheckCount() {
    if (activities_ > kMaxActivities)
        throw Refusal{"it holds more than " + std::to_string(kMaxActivities) +
                      " activities to import"};
}

// A date-time of the event, in its zone. A zone that neither the file nor the time zone
// database knows leaves the time local, with a note.
icaltimetype EventReader::TimeOf(const Property& property, std::string_view value,
                                 std::string& note) const {
    // A period's start (RDATE;VALUE=PERIOD).
    if (std::size_t slash = value.find('/'); slash != std::string_view::npos)
        value = value.substr(0, slash);
    std::optional<icaltimetype> time = ParseTime(value);
    if (!time) throw Unreadable(property, value, "a date or a date and time");
    if (!IsValidTime(*time)) throw Unreadable(property, value, "a date that exists");
    if (time->is_date || time->zone != nullptr) return *time;
    if (std::optional<std::string> tzid = property.ParameterValue("TZID")) {
        time->zone = zones_.Find(*tzid);
        const std::string unknown = "; its time zone " + ics::Quoted(*tzid) +
                                    " is not known, so its times were taken as local times";
        if (time->zone == nullptr && note.find(unknown) == std::string::npos) note += unknown;
    }
    return *time;
}

// The dates of every property of the name (EXDATE, RDATE), each list item in its zone.
std::vector<icaltimetype> EventReader::DatesOf(const Component& event,
                                               std::string_view name) const {
    std::vector<icaltimetype> dates;
    std::string note;
    for (const Property* property : event.All(name)) {
        for (const std::string& item : ics::ListItems(property->value))
            dates.push_back(TimeOf(*property, item, note));
    }
    return dates;
}

std::vector<icalrecurrencetype> EventReader::RulesOf(const Component& event) const {
    std::vector<icalrecurrencetype> rules;
    for (const Property* property : event.All("RRULE")) {
        if (property->value.size() > kMaxRuleText) throw Unreadable(*property, "a rule");
        icalrecurrencetype rule = icalrecurrencetype_from_string(property->value.c_str());
        if (rule.freq == ICAL_NO_RECURRENCE) throw Unreadable(*property, "a rule");
        if (!icaltime_is_null_time(rule.until) && !IsValidTime(rule.until))
            throw Unreadable(*property, "a rule: its end is a date that does not exist");
        rules.push_back(rule);
    }
    return rules;
}

bool Recurs(const Component& event) {
    return event.First("RRULE") != nullptr || event.First("RDATE") != nullptr;
}

// A date-time a day before today in the zone of `like`, where following a rule may skip to.
icaltimetype EventReader::WindowStartFor(const icaltimetype& like) const {
    return icaltime_from_timet_with_zone(MomentOfLocal(windowFirst_, kDayStart) - kSecondsPerDay,
                                         like.is_date, like.zone);
}

// The first occurrence of a recurring event from today on; nothing when it has none.
std::optional<icaltimetype> EventReader::FirstOccurrenceFromToday(const Component& event,
                                                                  const EventTimes& times) {
    std::optional<icaltimetype> first;
    auto consider = [&](const icaltimetype& time) {
        std::optional<LocalMoment> local = LocalOf(time);
        if (!local) return time.year < 1980;  // on over the days before 1980
        if (local->day < windowFirst_) return true;
        if (!first || SecondsOf(time) < SecondsOf(*first)) first = time;
        return false;
    };
    for (const icalrecurrencetype& rule : RulesOf(event))
        rules_.Follow(rule, times.ruleStart, WindowStartFor(times.ruleStart), consider);
    for (const icaltimetype& time : DatesOf(event, "RDATE"))
        consider(time);
    return first;
}

EventTimes EventReader::TimesOf(const Component& event, std::string& note) {
    const Property* startProperty = event.First("DTSTART");
    if (startProperty == nullptr) throw LeftOut{"it has no start"};
    EventTimes times;
    times.ruleStart = TimeOf(*startProperty, note);
    times.start = times.ruleStart;
    times.allDay = times.start.is_date != 0;

    long long seconds = 0;
    if (const Property* end = event.First("DTEND")) {
        seconds = SecondsOf(TimeOf(*end, note)) - SecondsOf(times.start);
    } else if (const Property* duration = event.First("DURATION")) {
        std::optional<long long> read = ParseDuration(duration->value);
        if (!read) throw Unreadable(*duration, "a duration");
        seconds = *read;
    } else if (times.allDay) {
        seconds = kSecondsPerDay;  // a date alone is the whole day
    }
    if (seconds < 0) throw LeftOut{"it ends before it begins"};

    // A birthday recurs from the year of birth: such an event comes in from today on.
    if (times.start.year < 1980 && Recurs(event)) {
        std::optional<icaltimetype> first = FirstOccurrenceFromToday(event, times);
        if (!first) throw LeftOut{"it has no occurrence from today on"};
        times.start = *first;
    }
    std::optional<LocalMoment> local = LocalOf(times.start);
    if (!local) throw LeftOut{"it lies outside the years 1980 to 2068"};
    times.local = *local;

    if (times.allDay) {
        long long days = std::max<long long>(1, (seconds + kSecondsPerDay - 1) / kSecondsPerDay);
        if (days > kExpansionDays) throw LeftOut{"it lasts more than a year"};
        times.days = static_cast<int>(days);
        if (times.local.day + times.days - 1 > kLastDay)
            throw LeftOut{"it lies outside the years 1980 to 2068"};
    } else if (seconds > static_cast<long long>(kMinutesPerDay) * 60) {
        throw LeftOut{"it lasts longer than a day"};
    } else {
        times.minutes = static_cast<int>(seconds / 60);
    }
    return times;
}

void EventReader::AddAlarm(const Component& event, const EventTimes& times, ActivityValues& values,
                           std::string& note) const {
    std::vector<CalendarAlarmRead> alarms;
    for (const Component* alarm : event.Children("VALARM")) {
        const Property* trigger = alarm->First("TRIGGER");
        std::optional<long long> before =
            trigger != nullptr ? ParseDuration(trigger->value) : std::nullopt;
        CalendarAlarmRead read;
        if (before) {
            read.minutesBefore = -*before / 60;
            read.atEnd = EqualsNoCase(trigger->ParameterValue("RELATED").value_or(""), "END");
        } else if (std::optional<icaltimetype> at =
                       trigger != nullptr ? ParseTime(trigger->value) : std::nullopt;
                   at && !at->is_date && IsValidTime(*at)) {
            read.minutesBefore = (SecondsOf(times.ruleStart) - SecondsOf(*at)) / 60;
        } else {
            note += "; an alarm that cannot be read was left out";
            continue;
        }
        alarms.push_back(read);
    }
    if (alarms.empty()) return;
    const CalendarAlarmRead& first = alarms.front();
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
    if (kept < alarms.size())
        note += "; only its alarm " + AlarmText(first.minutesBefore, first.atEnd) + " was kept";
}

// A time of the scheduler's planning properties ("07:00", hours up to 47); nothing when the
// event has none, or none that reads.
std::optional<MinuteOfDay> PlanningTimeOf(const Component& event, const char* name) {
    const Property* property = event.First(name);
    if (property == nullptr) return std::nullopt;
    const std::string& text = property->value;
    int hours = 0;
    int minutes = 0;
    if (text.size() != 5 || text[2] != ':' || !ReadDigits(text, 0, 2, hours) ||
        !ReadDigits(text, 3, 2, minutes) || hours > 47 || minutes > 59)
        return std::nullopt;
    return static_cast<MinuteOfDay>(hours * 60 + minutes + 1);
}

// The scheduler's own planning, when the event carries it (it was written by the scheduler):
// its bounds, and a floating event floats again at the begin it prefers. One whose start is no
// longer where it stood when written was moved in another calendar: it then prefers its new
// begin, within those of its bounds that allow it there.
void ReadPlanning(const Component& event, const EventTimes& times, ActivityValues& values) {
    const MinuteOfDay earliest = PlanningTimeOf(event, kEarliestBeginProperty).value_or(0);
    const MinuteOfDay latestEnd = PlanningTimeOf(event, kLatestEndProperty).value_or(0);
    values.earliest = earliest;
    values.latestEnd = latestEnd;
    const Property* floating = event.First(kFloatingProperty);
    if (floating == nullptr || !EqualsNoCase(floating->value, "TRUE")) return;
    values.flags = static_cast<std::uint8_t>(values.flags & ~FixedTime);
    const Property* placed = event.First(kPlacedProperty);
    const std::optional<icaltimetype> at =
        placed != nullptr ? ParseTime(placed->value) : std::nullopt;
    const bool moved = !at || DateToDayNumber(at->month, at->day, at->year) != times.local.day ||
                       at->hour * 60 + at->minute + 1 != times.local.minute;
    if (!moved) {
        values.begin = PlanningTimeOf(event, kPreferredBeginProperty).value_or(0);
        return;
    }
    values.begin = times.local.minute;
    if (earliest > values.begin) values.earliest = 0;
    if (latestEnd != 0 && latestEnd < values.begin + values.duration) values.latestEnd = 0;
}

ActivityValues EventReader::ValuesOf(const Component& event, const std::string& title,
                                     const EventTimes& times, std::string& note) const {
    ActivityValues values = AllDayValues(title);
    if (!times.allDay) {
        values.earliest = values.latestEnd = 0;
        values.begin = times.local.minute;
        values.duration = times.minutes;
        values.flags = FixedTime;
        ReadPlanning(event, times, values);
    }
    const Property* status = event.First("STATUS");
    bool completed = status != nullptr && EqualsNoCase(status->value, "COMPLETED");
    for (const Property* categories : event.All("CATEGORIES")) {
        for (const std::string& category : ics::ListItems(categories->value, true))
            completed = completed || EqualsNoCase(category, kCompletedCategory);
    }
    if (completed) values.flags |= Completed;
    if (const Property* priority = event.First("PRIORITY")) {
        const std::string& level = priority->value;
        // The high priorities, 1 to 4.
        if (level.size() == 1 && level[0] >= '1' && level[0] <= '4') values.flags |= Highlighted;
    }
    AddAlarm(event, times, values, note);
    return values;
}

void EventReader::AddOneTime(ImportObject& object, const EventTimes& times,
                             const ActivityValues& values, std::string& text) {
    for (int i = 0; i < times.days; ++i) {
        const auto day = static_cast<DayNumber>(times.local.day + i);
        object.oneTime.push_back({day, values, times.days > 1 ? day : DayNumber{0}});
    }
    activities_ += static_cast<std::size_t>(times.days);
    text = times.days == 1 ? "on " + WhenText(times.local.day, values)
                           : "on " + std::to_string(times.days) + " days from " +
                                 WhenText(times.local.day, values);
}

// A changed occurrence as an activity of the day it stands on, its piece the day it replaces;
// nothing when it is cancelled or cannot be kept (the report then says why).
std::optional<OneTimeImport> EventReader::ChangedValues(const Component& change) {
    const std::string title = StoredTitle(change);
    const Property* status = change.First("STATUS");
    if (status != nullptr && EqualsNoCase(status->value, "CANCELLED")) return std::nullopt;
    try {
        std::string note;
        EventTimes times = TimesOf(change, note);
        if (times.allDay && times.days > 1) throw LeftOut{"it lasts several days"};
        return OneTimeImport{times.local.day, ValuesOf(change, title, times, note), 0};
    } catch (const LeftOut& leftOut) {
        LeaveOut(title, "a changed occurrence: " + leftOut.why);
        return std::nullopt;
    }
}

// The start of the occurrence that a changed occurrence replaces; nothing (and the report says
// why) when it cannot be read.
std::optional<icaltimetype> EventReader::ReplacedTime(const Component& change) {
    try {
        std::string note;
        return TimeOf(*change.First("RECURRENCE-ID"), note);
    } catch (const LeftOut& leftOut) {
        LeaveOut(StoredTitle(change), "a changed occurrence: " + leftOut.why);
        return std::nullopt;
    }
}

std::vector<Occurrence> EventReader::OccurrencesOverTheYear(const icalrecurrencetype& rule,
                                                            const EventTimes& times) {
    std::vector<Occurrence> occurrences;
    rules_.Follow(rule, times.ruleStart, WindowStartFor(times.ruleStart),
                  [&](const icaltimetype& time) {
                      const DayNumber own = DateToDayNumber(time.month, time.day, time.year);
                      if (own == 0) return time.year < 1980;
                      if (own > windowLast_) return false;
                      std::optional<LocalMoment> local = LocalOf(time);
                      if (own >= windowFirst_ && local) occurrences.push_back({own, *local});
                      return true;
                  });
    return occurrences;
}

// The day of the rule's last occurrence: 0 when it goes on past 2068; nothing when it has none.
std::optional<DayNumber> EventReader::LastDayOf(const icalrecurrencetype& rule,
                                                const EventTimes& times) {
    if (rule.count > 0) {
        icaltimetype last = icaltime_null_time();
        bool ended =
            rules_.Follow(rule, times.ruleStart, icaltime_null_time(), [&](const icaltimetype& t) {
                last = t;
                return true;
            });
        // Cut off, the rule has gone on for longer than the scheduler's days.
        if (!ended) return 0;
        if (icaltime_is_null_time(last)) return std::nullopt;
        const DayNumber day = DateToDayNumber(last.month, last.day, last.year);
        return day != 0 ? day : 0;
    }
    if (icaltime_is_null_time(rule.until)) return 0;
    icaltimetype until = rule.until;
    if (!until.is_date && until.zone == nullptr && times.ruleStart.zone != nullptr)
        until.zone = times.ruleStart.zone;
    const DayNumber day = until.is_date ? DateToDayNumber(until.month, until.day, until.year)
                                        : OwnDay(until, times.ruleStart);
    if (day == 0) return until.year > 2068 ? std::optional<DayNumber>(0) : std::nullopt;
    if (until.is_date || times.allDay) return day;
    // The last occurrence begins no later than the rule's end, by the event's own clock.
    icaltimetype own = until;
    if (own.zone != nullptr && times.ruleStart.zone != nullptr && own.zone != times.ruleStart.zone)
        own = icaltime_convert_to_zone(own, const_cast<icaltimezone*>(times.ruleStart.zone));
    const bool beforeTheTime =
        own.hour * 60 + own.minute < times.ruleStart.hour * 60 + times.ruleStart.minute;
    return static_cast<DayNumber>(day - (beforeTheTime ? 1 : 0));
}

// A rule of days or of weeks in local days, when its occurrences all move by `days` into the
// system's zone (an evening in New York is the next morning in Berlin): its weekdays move with
// them. Nothing for rules of months and years, whose days do not move so.
std::optional<icalrecurrencetype> ShiftedRule(icalrecurrencetype rule, int days) {
    if (days == 0) return rule;
    if (rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE)
        return std::nullopt;
    auto shift = [days](int weekday) {  // 1 Sunday .. 7 Saturday
        return ((weekday - 1 + days) % 7 + 7) % 7 + 1;
    };
    for (short& value : rule.by_day) {
        if (value == ICAL_RECURRENCE_ARRAY_MAX) break;
        if (icalrecurrencetype_day_position(value) != 0) return std::nullopt;
        value = static_cast<short>(shift(icalrecurrencetype_day_day_of_week(value)));
    }
    const int weekStart =
        rule.week_start == ICAL_NO_WEEKDAY ? ICAL_MONDAY_WEEKDAY : rule.week_start;
    rule.week_start = static_cast<icalrecurrencetype_weekday>(shift(weekStart));
    return rule;
}

// The occurrence time that most occurrences of the coming year have, and how far their local
// day lies from their own: times in another zone move by an hour on the days between the two
// zones' changes of the clocks.
std::pair<int, MinuteOfDay> UsualLocalTime(const std::vector<Occurrence>& occurrences,
                                           const EventTimes& times) {
    std::map<std::pair<int, MinuteOfDay>, int> counts;
    std::pair<int, MinuteOfDay> usual{
        times.local.day - DateToDayNumber(times.start.month, times.start.day, times.start.year),
        times.local.minute};
    int most = 0;
    for (const Occurrence& occurrence : occurrences) {
        const std::pair<int, MinuteOfDay> key{occurrence.local.day - occurrence.own,
                                              occurrence.local.minute};
        if (++counts[key] > most) {
            most = counts[key];
            usual = key;
        }
    }
    return usual;
}

// Whether a changed occurrence replaces each of the days (the event's own days); one that
// cannot be read replaces none, and is reported where it is read again.
bool EventReader::EachChanged(const std::set<DayNumber>& days,
                              const std::vector<Component>& changes,
                              const icaltimetype& ruleStart) const {
    std::set<DayNumber> changed;
    for (const Component& change : changes) {
        try {
            std::string note;
            changed.insert(OwnDay(TimeOf(*change.First("RECURRENCE-ID"), note), ruleStart));
        } catch (const LeftOut&) {
        }
    }
    return std::includes(changed.begin(), changed.end(), days.begin(), days.end());
}

bool EventReader::AddRecurring(ImportObject& object, const Component& event,
                               const EventTimes& times, ActivityValues values,
                               const std::vector<Component>& changes, std::string& text) {
    std::vector<icalrecurrencetype> rules = RulesOf(event);
    if (rules.size() != 1) return false;
    // Days the file adds to the rule's are kept with it only where each is changed: the
    // changes of days an earlier rule gave, as the export writes them.
    std::set<DayNumber> added;
    for (const icaltimetype& time : DatesOf(event, "RDATE"))
        added.insert(OwnDay(time, times.ruleStart));
    if (!added.empty() && !EachChanged(added, changes, times.ruleStart)) return false;
    const icalrecurrencetype& rule = rules.front();
    const bool zoned = !times.allDay && times.start.zone != nullptr;
    const std::vector<Occurrence> occurrences =
        zoned ? OccurrencesOverTheYear(rule, times) : std::vector<Occurrence>{};
    // A rule counts in the event's own days; they are local days moved by `shift`.
    const auto [shift, minute] = UsualLocalTime(occurrences, times);
    auto local = [shift = shift](DayNumber own) { return static_cast<DayNumber>(own + shift); };
    const DayNumber start =
        local(DateToDayNumber(times.start.month, times.start.day, times.start.year));
    std::optional<icalrecurrencetype> localRule = ShiftedRule(rule, shift);
    std::optional<MappedRule> mapped = localRule ? MapRule(*localRule, start) : std::nullopt;
    if (!mapped) return false;
    std::optional<DayNumber> lastDay = LastDayOf(rule, times);
    if (lastDay && *lastDay != 0) lastDay = local(*lastDay);
    if (!lastDay || (*lastDay != 0 && *lastDay < start)) return false;

    if (!times.allDay && (values.flags & FixedTime) != 0) values.begin = minute;
    RecurringImport recurring{values, mapped->rule, mapped->firstOccurrence, {}, {}, {}};
    recurring.rule.lastDay = *lastDay;
    std::set<DayNumber> cancelled;
    for (const icaltimetype& time : DatesOf(event, "EXDATE"))
        cancelled.insert(local(OwnDay(time, times.ruleStart)));
    std::map<DayNumber, ChangedOccurrence> changed;
    for (const Component& change : changes) {
        std::optional<icaltimetype> replaced = ReplacedTime(change);
        if (!replaced) continue;
        const DayNumber own = OwnDay(*replaced, times.ruleStart);
        std::optional<OneTimeImport> instance = ChangedValues(change);
        if (own == 0) continue;
        if (instance) {
            changed[local(own)] = {local(own), instance->day, instance->values};
            if (added.count(own)) recurring.added.push_back(local(own));
        } else {
            cancelled.insert(local(own));  // cancelled, or not kept: the occurrence is no more
        }
    }
    // The occurrences whose local time differs from the others' are changed occurrences there.
    std::size_t moved = 0;
    for (const Occurrence& occurrence : occurrences) {
        const DayNumber day = local(occurrence.own);
        if (cancelled.count(day) || changed.count(day)) continue;
        if (occurrence.local.day == day && occurrence.local.minute == minute) continue;
        ActivityValues there = values;
        there.begin = occurrence.local.minute;
        changed[day] = {day, occurrence.local.day, there};
        ++moved;
    }
    for (DayNumber day : cancelled) {
        if (!changed.count(day)) recurring.cancelled.push_back(day);
    }
    for (auto& [day, change] : changed)
        recurring.changed.push_back(std::move(change));
    activities_ += 1 + recurring.changed.size();
    object.recurring = std::make_unique<RecurringImport>(std::move(recurring));
    text = "recurring from " + WhenText(start, values);
    if (*lastDay != 0) text += " until " + FormatDate(*lastDay);
    if (moved > 0)
        text += "; at another time on " + CountText(moved, "day", "days") +
                " of the coming year, as its time zone changes its clocks on other days than "
                "this one";
    return true;
}

void EventReader::AddExpanded(ImportObject& object, const Component& event, const EventTimes& times,
                              const ActivityValues& values, const std::vector<Component>& changes,
                              std::string& text) {
    std::set<DayNumber> excluded;
    for (const icaltimetype& time : DatesOf(event, "EXDATE")) {
        if (std::optional<LocalMoment> local = LocalOf(time)) excluded.insert(local->day);
    }
    // The coming year, or the event's first year when it begins later; dates without a rule
    // (RDATE alone: the days of an event written apart) from the first, as one-time events.
    const DayNumber from =
        RulesOf(event).empty() ? times.local.day : std::max(windowFirst_, times.local.day);
    const auto to = static_cast<DayNumber>(std::min<int>(from + kExpansionDays - 1, kLastDay));
    std::map<DayNumber, MinuteOfDay> occurrences;  // one a day at most: the first
    auto keep = [&](const icaltimetype& time) {
        std::optional<LocalMoment> local = LocalOf(time);
        if (!local) return time.year < 1980;  // go on past days before 1980, stop after 2068
        if (local->day > to) return false;
        if (local->day >= from && !excluded.count(local->day))
            occurrences.emplace(local->day, local->minute);
        return true;
    };
    for (const icalrecurrencetype& rule : RulesOf(event))
        rules_.Follow(rule, times.ruleStart, WindowStartFor(times.ruleStart), keep);
    keep(times.ruleStart);
    for (const icaltimetype& time : DatesOf(event, "RDATE"))
        keep(time);
    std::size_t changedCount = 0;
    for (const Component& change : changes) {
        std::optional<icaltimetype> time = ReplacedTime(change);
        if (!time) continue;
        std::optional<LocalMoment> replaced = LocalOf(*time);
        if (replaced) occurrences.erase(replaced->day);
        std::optional<OneTimeImport> changed = ChangedValues(change);
        if (replaced && changed && changed->day >= from && changed->day <= to) {
            changed->piece = replaced->day;
            object.oneTime.push_back(*changed);
            ++changedCount;
        }
    }
    for (const auto& [day, minute] : occurrences) {
        ActivityValues occurrence = values;
        if (occurrence.begin != 0) occurrence.begin = minute;
        object.oneTime.push_back({day, occurrence, day});
    }
    activities_ += object.oneTime.size();
    if (object.oneTime.empty()) throw LeftOut{"it has no occurrence in the coming year"};
    const std::size_t count = object.oneTime.size();
    DayNumber first = object.oneTime.front().day;
    DayNumber last = first;
    for (const OneTimeImport& oneTime : object.oneTime) {
        first = std::min(first, oneTime.day);
        last = std::max(last, oneTime.day);
    }
    text = "as " + CountText(count, "one-time event", "one-time events") +
           (count == 1 ? " on " + FormatDate(first)
                       : " from " + FormatDate(first) + " to " + FormatDate(last)) +
           " (the scheduler has no rule like its own)";
    if (changedCount > 0) text += ", " + std::to_string(changedCount) + " of them changed";
}

// The revision of an event: its SEQUENCE, and its LAST-MODIFIED (else its DTSTAMP).
void AddRevision(ImportObject& object, const Component& event) {
    std::int32_t sequence = 0;
    if (const Property* property = event.First("SEQUENCE")) {
        const std::string& value = property->value;
        if (!value.empty() && value.size() < 10 &&
            value.find_first_not_of("0123456789") == std::string::npos)
            sequence = std::stoi(value);
    }
    object.sequence = std::max(object.sequence, sequence);
    for (const char* name : {"LAST-MODIFIED", "DTSTAMP"}) {
        const Property* property = event.First(name);
        std::optional<icaltimetype> time =
            property != nullptr ? ParseTime(property->value) : std::nullopt;
        if (!time || time->is_date || !IsValidTime(*time)) continue;
        if (time->zone == nullptr) time->zone = icaltimezone_get_utc_timezone();
        object.modified = std::max<std::int64_t>(object.modified, SecondsOf(*time));
        return;
    }
}

void EventReader::ReadEvent(const Component& event, const std::vector<Component>& changes,
                            std::string uid) {
    const std::string title = StoredTitle(event);
    try {
        const Property* status = event.First("STATUS");
        if (status != nullptr && EqualsNoCase(status->value, "CANCELLED"))
            throw LeftOut{"it is cancelled"};
        if (event.First("EXRULE") != nullptr)
            throw LeftOut{
                "it leaves out occurrences by a rule (EXRULE), which an import does not follow"};
        for (const icalrecurrencetype& rule : RulesOf(event)) {
            if (rule.freq < ICAL_DAILY_RECURRENCE)
                throw LeftOut{"it repeats more often than once a day"};
        }
        std::string note;
        EventTimes times = TimesOf(event, note);
        ActivityValues values = ValuesOf(event, title, times, note);
        ImportObject object;
        object.uid = std::move(uid);
        AddRevision(object, event);
        for (const Component& change : changes)
            AddRevision(object, change);
        std::string text;
        if (!Recurs(event)) {
            AddOneTime(object, times, values, text);
        } else if (times.allDay && times.days > 1) {
            throw LeftOut{"it recurs and lasts several days"};
        } else if (!AddRecurring(object, event, times, values, changes, text)) {
            AddExpanded(object, event, times, values, changes, text);
        }
        object.outcome = outcomes_.size();
        Report(title, text + note, OutcomeKind::Imported);
        Give(std::move(object));
    } catch (const LeftOut& leftOut) {
        LeaveOut(title, leftOut.why);
    }
}

// Changed occurrences whose recurring event the file does not hold: each stands on its own,
// as a piece of the object of their UID.
void EventReader::ReadLoneChanges(const std::vector<Component>& changes, const std::string& uid) {
    ImportObject object;
    object.uid = uid;
    std::string title;
    for (const Component& change : changes) {
        std::optional<icaltimetype> time = ReplacedTime(change);
        std::optional<LocalMoment> replaced = time ? LocalOf(*time) : std::nullopt;
        std::optional<OneTimeImport> instance = time ? ChangedValues(change) : std::nullopt;
        if (!instance) continue;
        instance->piece = replaced ? replaced->day : instance->day;
        if (object.oneTime.empty()) title = StoredTitle(change);
        object.oneTime.push_back(*instance);
        AddRevision(object, change);
    }
    if (object.oneTime.empty()) return;
    activities_ += object.oneTime.size();
    const OneTimeImport& first = object.oneTime.front();
    object.outcome = outcomes_.size();
    Report(title,
           object.oneTime.size() == 1
               ? "a changed occurrence: on " + WhenText(first.day, first.values)
               : CountText(object.oneTime.size(), "", "changed occurrences") + " from " +
                     FormatDate(first.day) + " to " + FormatDate(object.oneTime.back().day),
           OutcomeKind::Imported);
    Give(std::move(object));
}

// A UID for an event that has none, the same whenever the same event is imported.
std::string MadeUpUid(const Component& event) {
    Fnv1a hash;
    for (const Property& property : event.properties) {
        for (const std::string* text : {&property.name, &property.value}) {
            hash.Add(*text);
            hash.Add("\xFF");  // parts the texts
        }
    }
    char uid[48];
    std::snprintf(uid, sizeof uid, "%016llx@import.orvandel",
                  static_cast<unsigned long long>(hash.Value()));
    return uid;
}

std::string UidOf(const Component& event) {
    const Property* uid = event.First("UID");
    return uid != nullptr ? ics::Unescaped(uid->value) : std::string();
}

// A changed occurrence of another event: one with a RECURRENCE-ID and a UID to find it by.
bool ChangesOne(const Component& event, const std::string& uid) {
    return event.First("RECURRENCE-ID") != nullptr && !uid.empty();
}

void EventReader::Learn(const Component& component) {
    if (component.name == "VTIMEZONE") zones_.Add(component);
    if (component.name != "VEVENT" && component.name != "VTODO" && component.name != "VJOURNAL")
        return;
    ++reported_;
    if (component.name != "VEVENT") return;
    const std::string uid = UidOf(component);
    Counts& counts = counts_[uid];
    if (ChangesOne(component, uid)) {
        ++counts.changes;
    } else {
        ++counts.events;
    }
}

void EventReader::Reserve() {
    outcomes_.reserve(reported_);
    // What most UIDs are, one event without changes, need not be kept.
    std::erase_if(counts_, [](const auto& entry) {
        return entry.second.events == 1 && entry.second.changes == 0;
    });
}

void EventReader::Take(Component component) {
    if (component.name == "VTODO" || component.name == "VJOURNAL") {
        LeaveOut(StoredTitle(component), component.name == "VTODO"
                                             ? "it is a to-do, not an event"
                                             : "it is a journal entry, not an event");
        return;
    }
    if (component.name != "VEVENT") return;
    const std::string uid = UidOf(component);
    const auto known = counts_.find(uid);
    const Counts counts = known != counts_.end() ? known->second : Counts{1, 0};
    if (ChangesOne(component, uid)) {
        waiting_[uid].changes.push_back(std::move(component));
    } else {
        // A UID twice in one file names two events: the later ones are told apart by count,
        // and the changed occurrences are the first one's.
        const int count = counts.events > 1 ? ++taken_[uid] : 1;
        std::string own = uid.empty() ? MadeUpUid(component) : uid;
        if (count > 1 && !uid.empty()) own += "-" + std::to_string(count);
        if (count > 1 || counts.changes == 0) {
            ReadEvent(component, {}, own);
            CheckCount();
            return;
        }
        Waiting& waiting = waiting_[uid];
        waiting.event = std::move(component);
        waiting.uid = std::move(own);
    }
    Waiting& waiting = waiting_[uid];
    if (waiting.changes.size() < counts.changes || (counts.events > 0 && !waiting.event)) return;
    if (waiting.event) {
        ReadEvent(*waiting.event, waiting.changes, waiting.uid);
    } else {
        ReadLoneChanges(waiting.changes, uid);
    }
    waiting_.erase(uid);
    CheckCount();
}

}  // namespace

std::optional<std::string> ReadCalendar(ics::TextSource& source, DayNumber today,
                                        std::vector<ImportOutcome>& outcomes,
                                        const ObjectTaker& take) {
    PrepareIcal();
    try {
        EventReader reader(today, outcomes, take);
        ics::Component component;
        {
            ics::ComponentReader components(source);
            while (components.Next(component))
                reader.Learn(component);
            if (components.Refusal()) return components.Refusal();
        }
        if (!source.Rewind()) return "it cannot be read a second time";
        reader.Reserve();
        ics::ComponentReader components(source);
        while (components.Next(component))
            reader.Take(std::move(component));
        return components.Refusal();
    } catch (const Refusal& refusal) {
        return refusal.message;
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

std::string UidOfObjectFile(std::string_view text) {
    ics::TextInMemory source(text);
    ics::ComponentReader components(source);
    ics::Component component;
    while (components.Next(component)) {
        if (component.name != "VEVENT" && component.name != "VTODO" && component.name != "VJOURNAL")
            continue;
        if (std::string uid = UidOf(component); !uid.empty()) return uid;
    }
    return {};
}

std::optional<std::string> ReadCalendar(std::string_view text, DayNumber today, ImportPlan& plan) {
    ics::TextInMemory source(text);
    std::optional<std::string> refusal =
        ReadCalendar(source, today, plan.outcomes, [&plan](ImportObject&& object) {
            plan.objects.push_back(std::move(object));
            return true;
        });
    if (refusal) plan = ImportPlan{};
    return refusal;
}

}  // namespace ov
