#include "icalendar/icsexport.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <set>

#include "exchange/localzone.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "icalendar/ical.h"
#include "icalendar/rulemap.h"

namespace ov {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kSecondsPerDay = 86400;

// A local day and minute as a date-time without a zone.
icaltimetype WallTime(DayNumber day, MinuteOfDay minute) {
    int zeroBased = minute - 1;
    CalendarDate date = DayNumberToDate(static_cast<DayNumber>(day + zeroBased / kMinutesPerDay));
    icaltimetype time = icaltime_null_time();
    time.year = date.year;
    time.month = date.month;
    time.day = date.day;
    time.hour = zeroBased % kMinutesPerDay / 60;
    time.minute = zeroBased % 60;
    return time;
}

icaltimetype DateOf(DayNumber day) {
    CalendarDate date = DayNumberToDate(day);
    icaltimetype time = icaltime_null_time();
    time.year = date.year;
    time.month = date.month;
    time.day = date.day;
    time.is_date = 1;
    return time;
}

icaltimetype UtcTime(std::time_t moment) {
    return icaltime_from_timet_with_zone(moment, 0, icaltimezone_get_utc_timezone());
}

// The system zone's definition, named as the time zone database names it, from the first day
// of the export on (recurring events go on after its last); nothing when the zone is not known.
IcalComponent ZoneComponent(const std::string& zoneName, DayNumber first) {
    icaltimezone* zone =
        zoneName.empty() ? nullptr : icaltimezone_get_builtin_timezone(zoneName.c_str());
    if (zone == nullptr || icaltimezone_get_component(zone) == nullptr) return nullptr;
    IcalComponent definition(icalcomponent_new_clone(icaltimezone_get_component(zone)));
    icaltimezone_truncate_vtimezone(definition.get(),
                                    UtcTime(MomentOfLocal(first, 1) - kSecondsPerDay),
                                    icaltime_null_time(), 1);
    icalproperty* tzid = icalcomponent_get_first_property(definition.get(), ICAL_TZID_PROPERTY);
    if (tzid == nullptr) return nullptr;
    icalproperty_set_tzid(tzid, zoneName.c_str());
    return definition;
}

icalcomponent* AlarmComponent(const CalendarAlarm& alarm, const std::string& description) {
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(-alarm.minutesBefore * 60);
    icalproperty* triggerProperty = icalproperty_new_trigger(trigger);
    if (alarm.atEnd)
        icalproperty_add_parameter(triggerProperty, icalparameter_new_related(ICAL_RELATED_END));
    return icalcomponent_vanew(ICAL_VALARM_COMPONENT, icalproperty_new_action(ICAL_ACTION_DISPLAY),
                               icalproperty_new_description(description.c_str()), triggerProperty,
                               nullptr);
}

icalproperty* ExtensionProperty(const char* name, const char* value) {
    icalproperty* property = icalproperty_new_x(value);
    icalproperty_set_x_name(property, name);
    return property;
}

void AddExtension(icalcomponent* component, const char* name, const std::string& value) {
    icalcomponent_add_property(component, ExtensionProperty(name, value.c_str()));
}

// What the scheduler plans with beyond the event's time, which other calendars keep unread:
// whether it floats, the begin it prefers, its bounds, and where it stood when written, so that
// the import can tell a time changed elsewhere from the one written here.
void AddPlanning(icalcomponent* component, const CalendarEvent& event) {
    if (event.allDay) return;
    if (event.floating) AddExtension(component, kFloatingProperty, "TRUE");
    if (event.preferred != 0)
        AddExtension(component, kPreferredBeginProperty, PlanningTime(event.preferred));
    if (event.earliest != 0)
        AddExtension(component, kEarliestBeginProperty, PlanningTime(event.earliest));
    if (event.latestEnd != 0)
        AddExtension(component, kLatestEndProperty, PlanningTime(event.latestEnd));
    if (event.floating) {
        const icaltimetype placed = WallTime(event.day, event.begin);
        AddExtension(component, kPlacedProperty, icaltime_as_ical_string(placed));
    }
}

class CalendarWriter {
  public:
    CalendarWriter(icalcomponent* calendar, std::string zoneName)
        : calendar_(calendar), zoneName_(std::move(zoneName)) {}

    void Write(const CalendarObject& object);
    // A piece of an object (PieceUid) as the occurrence of that object it stands for.
    void WritePiece(const CalendarObject& piece);
    // The event the pieces of one object stand in for, where the object is not written with
    // them: servers refuse an object of changed occurrences alone (no main event).
    void WriteDaysOfPieces(const std::vector<const CalendarObject*>& pieces);

  private:
    icalcomponent* EventComponent(const CalendarObject& object, const CalendarEvent& event);
    // A day's date, or its date and time in the system zone, in a property made by `make`.
    template <typename Make>
    icalproperty* TimeProperty(Make make, DayNumber day, MinuteOfDay minute, bool date) const;
    void AddRule(icalcomponent* master, const CalendarObject& object, std::set<DayNumber>& days);
    void AddDate(icalcomponent* master, DayNumber day, const CalendarEvent& event) const;

    icalcomponent* calendar_;
    std::string zoneName_;
};

template <typename Make>
icalproperty* CalendarWriter::TimeProperty(Make make, DayNumber day, MinuteOfDay minute,
                                           bool date) const {
    icalproperty* property = make(date ? DateOf(day) : WallTime(day, minute));
    if (!date && !zoneName_.empty())
        icalproperty_add_parameter(property, icalparameter_new_tzid(zoneName_.c_str()));
    return property;
}

icalcomponent* CalendarWriter::EventComponent(const CalendarObject& object,
                                              const CalendarEvent& event) {
    // iCalendar text holds no control characters.
    std::string summary = Windows1252ToUtf8(OneLine(event.title));
    icaltimetype revised = UtcTime(static_cast<std::time_t>(object.modified));
    icalcomponent* component = icalcomponent_vanew(
        ICAL_VEVENT_COMPONENT, icalproperty_new_uid(object.uid.c_str()),
        icalproperty_new_dtstamp(revised), icalproperty_new_lastmodified(revised),
        TimeProperty(icalproperty_new_dtstart, event.day, event.begin, event.allDay), nullptr);
    if (object.sequence > 0)
        icalcomponent_add_property(component, icalproperty_new_sequence(object.sequence));
    if (event.allDay) {
        icalcomponent_add_property(
            component,
            icalproperty_new_dtend(DateOf(static_cast<DayNumber>(event.day + event.days))));
    } else {
        icalcomponent_add_property(
            component, icalproperty_new_duration(icaldurationtype_from_int(event.duration * 60)));
    }
    icalcomponent_add_property(component, icalproperty_new_summary(summary.c_str()));
    if (event.highlighted) icalcomponent_add_property(component, icalproperty_new_priority(1));
    // An event has no completed status of its own in iCalendar (only a to-do has); a category
    // marks it, and the import reads it back.
    if (event.completed)
        icalcomponent_add_property(component, icalproperty_new_categories(kCompletedCategory));
    if (event.tentative)
        icalcomponent_add_property(component, icalproperty_new_status(ICAL_STATUS_TENTATIVE));
    for (const CalendarAlarm& alarm : event.alarms)
        icalcomponent_add_component(component, AlarmComponent(alarm, summary));
    return component;
}

// The rule, or where iCalendar has none like it (or it gives none any more) the days it gives
// among those exported and those its changes replace; the days of the occurrences that the
// master holds go into `days`.
void CalendarWriter::AddRule(icalcomponent* master, const CalendarObject& object,
                             std::set<DayNumber>& days) {
    const CalendarEvent& event = object.event;
    std::optional<icalrecurrencetype> rule =
        object.changesOnly ? std::nullopt : RecurrenceOf(*object.rule, event.day);
    if (rule) {
        if (object.rule->lastDay != 0) {
            // The end is in UTC for times in a zone, as the standard asks, else like the start.
            rule->until = event.allDay ? DateOf(object.rule->lastDay)
                          : zoneName_.empty()
                              ? WallTime(object.rule->lastDay, event.begin)
                              : UtcTime(MomentOfLocal(object.rule->lastDay, event.begin));
        }
        icalcomponent_add_property(master, icalproperty_new_rrule(*rule));
        for (const CalendarInstance& instance : object.instances) {
            days.insert(instance.occurrence);
            // Its change refers to an occurrence: the day is added to the rule's.
            if (instance.offRule) AddDate(master, instance.occurrence, event);
        }
        days.insert(object.cancelled.begin(), object.cancelled.end());
        return;
    }
    // The days the rule gives, and those of the changed occurrences, which may lie before.
    days.insert(object.occurrenceDays.begin(), object.occurrenceDays.end());
    for (const CalendarInstance& instance : object.instances)
        days.insert(instance.occurrence);
    for (DayNumber day : days) {
        if (day != event.day) AddDate(master, day, event);
    }
}

// The day as an occurrence of the event's (RDATE), at the event's time.
void CalendarWriter::AddDate(icalcomponent* master, DayNumber day,
                             const CalendarEvent& event) const {
    icaldatetimeperiodtype date{};
    date.period = icalperiodtype_null_period();
    date.time = event.allDay ? DateOf(day) : WallTime(day, event.begin);
    icalproperty* rdate = icalproperty_new_rdate(date);
    if (!event.allDay && !zoneName_.empty())
        icalproperty_add_parameter(rdate, icalparameter_new_tzid(zoneName_.c_str()));
    icalcomponent_add_property(master, rdate);
}

void CalendarWriter::Write(const CalendarObject& object) {
    const CalendarEvent& event = object.event;
    icalcomponent* master = EventComponent(object, event);
    icalcomponent_add_component(calendar_, master);
    if (!object.rule) return AddPlanning(master, event);
    std::set<DayNumber> days;  // the occurrences the master holds
    AddRule(master, object, days);
    for (DayNumber day : object.cancelled) {
        if (days.count(day))
            icalcomponent_add_property(
                master, TimeProperty(icalproperty_new_exdate, day, event.begin, event.allDay));
    }
    AddPlanning(master, event);
    for (const CalendarInstance& instance : object.instances) {
        if (!days.count(instance.occurrence)) continue;
        icalcomponent* changed = EventComponent(object, instance.event);
        icalcomponent_add_property(
            changed, TimeProperty(icalproperty_new_recurrenceid, instance.occurrence, event.begin,
                                  event.allDay));
        AddPlanning(changed, instance.event);
        icalcomponent_add_component(calendar_, changed);
    }
}

void CalendarWriter::WritePiece(const CalendarObject& piece) {
    CalendarObject whole = piece;
    whole.uid = piece.origin;
    icalcomponent* component = EventComponent(whole, piece.event);
    icalcomponent_add_property(component, TimeProperty(icalproperty_new_recurrenceid, piece.piece,
                                                       piece.event.begin, piece.event.allDay));
    AddPlanning(component, piece.event);
    icalcomponent_add_component(calendar_, component);
}

void CalendarWriter::WriteDaysOfPieces(const std::vector<const CalendarObject*>& pieces) {
    CalendarObject whole = **std::min_element(pieces.begin(), pieces.end(),
                                              [](auto* a, auto* b) { return a->piece < b->piece; });
    whole.uid = whole.origin;
    for (const CalendarObject* piece : pieces) {
        whole.sequence = std::max(whole.sequence, piece->sequence);
        whole.modified = std::max(whole.modified, piece->modified);
    }
    // One occurrence on the day of each piece (the first at its start, the others as RDATE),
    // at the time its piece names it by, which it then replaces.
    CalendarEvent event = whole.event;
    event.day = whole.piece;
    event.days = 1;
    event.alarms.clear();
    icalcomponent* master = EventComponent(whole, event);
    for (const CalendarObject* piece : pieces) {
        if (piece->piece != whole.piece) AddDate(master, piece->piece, piece->event);
    }
    icalcomponent_add_component(calendar_, master);
}

IcalComponent NewCalendar() {
    return IcalComponent(icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
        icalproperty_new_prodid("-//Orvandel//ov 2.0//EN"), icalproperty_new_calscale("GREGORIAN"),
        ExtensionProperty("X-WR-CALNAME", "Orvandel"),
        // Subscribers look again every hour.
        icalproperty_new_refreshinterval(icaldurationtype_from_int(3600)),
        ExtensionProperty("X-PUBLISHED-TTL", "PT1H"), nullptr));
}

// The system zone's definition in the calendar; its name, or empty when it has none to give.
std::string AddSystemZone(icalcomponent* calendar, DayNumber first) {
    std::string zoneName = SystemZoneName();
    if (IcalComponent zone = ZoneComponent(zoneName, first))
        icalcomponent_add_component(calendar, zone.release());
    else
        zoneName.clear();  // local times without a zone: every reader takes them as its own
    return zoneName;
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What the writer says of an event, which an earlier file's value must not repeat or undo.
bool WrittenHere(const std::string& name) {
    static const std::set<std::string> written = {
        "UID",      "DTSTAMP", "LAST-MODIFIED", "SEQUENCE",     "DTSTART", "DTEND",
        "DURATION", "SUMMARY", "PRIORITY",      "CATEGORIES",   "STATUS",  "RRULE",
        "EXRULE",   "RDATE",   "EXDATE",        "RECURRENCE-ID"};
    return written.count(name) != 0 || name.starts_with("X-ORVANDEL-");
}

// The occurrence an event of an object file stands for ("" for the rule's own): its local day
// and time, which a time without a zone already is.
std::string OccurrenceOf(icalcomponent* event) {
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) == nullptr) return "";
    const icaltimetype time = icalcomponent_get_recurrenceid(event);
    LocalMoment local{DateToDayNumber(time.month, time.day, time.year),
                      static_cast<MinuteOfDay>(time.hour * 60 + time.minute + 1)};
    if (!time.is_date && time.zone != nullptr)
        local = LocalMomentOf(icaltime_as_timet_with_zone(time, time.zone)).value_or(local);
    return std::to_string(local.day) + (time.is_date ? "" : " " + std::to_string(local.minute));
}

// The occurrences of a calendar text's events, in their order; nothing when it is no calendar.
std::vector<std::string> OccurrencesOf(const std::string& text) {
    IcalComponent calendar(icalparser_parse_string(text.c_str()));
    std::vector<std::string> occurrences;
    if (!calendar) return occurrences;
    for (icalcomponent* event =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         event != nullptr;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        occurrences.push_back(OccurrenceOf(event));
    return occurrences;
}

// Calls `line` with each line of the text (its line break cut off) and the name of its
// property when it is one of an event of the calendar ("" else), and `eventEnds` before the
// end of each such event.
template <typename Line, typename EventEnds>
void WalkEvents(const std::string& text, Line line, EventEnds eventEnds) {
    int depth = 0;
    bool inEvent = false;
    std::string name;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string content = text.substr(start, end - start);
        start = end + 1;
        if (content.ends_with('\r')) content.pop_back();
        // A line that starts with a blank continues the one before.
        if (!content.starts_with(' ') && !content.starts_with('\t'))
            name = Upper(content.substr(0, content.find_first_of(":;")));
        const bool event =
            Upper(content.substr(std::min<std::size_t>(6, content.size()))) == "VEVENT";
        if (name == "END") {
            if (depth == 2 && inEvent) eventEnds();
            inEvent = inEvent && depth != 2;
            --depth;
        }
        line(content, inEvent && depth == 2 && name != "BEGIN" && name != "END" ? name : "");
        if (name == "BEGIN" && ++depth == 2) inEvent = event;
    }
}

}  // namespace

std::string WithPropertiesOf(const std::string& text, const std::string& old) {
    PrepareIcal();
    const std::vector<std::string> before = OccurrencesOf(old);
    const std::vector<std::string> after = OccurrencesOf(text);
    // Each earlier event's lines that the writer does not write, continuations with theirs.
    std::vector<std::string> foreign(1);
    WalkEvents(
        old,
        [&](const std::string& line, const std::string& name) {
            if (!name.empty() && !WrittenHere(name)) foreign.back() += line + "\r\n";
        },
        [&] { foreign.emplace_back(); });
    foreign.pop_back();
    if (foreign.size() != before.size()) return text;
    std::string merged;
    std::size_t event = 0;
    WalkEvents(
        text, [&](const std::string& line, const std::string&) { merged += line + "\r\n"; },
        [&] {
            if (event >= after.size()) return;
            const auto found = std::find(before.begin(), before.end(), after[event++]);
            if (found != before.end())
                merged += foreign[static_cast<std::size_t>(found - before.begin())];
        });
    return merged;
}

std::string PlanningTime(MinuteOfDay minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", (minute - 1) / 60, (minute - 1) % 60);
    return text;
}

std::string WriteCalendar(const std::vector<CalendarObject>& objects, DayNumber first) {
    PrepareIcal();
    IcalComponent calendar = NewCalendar();
    CalendarWriter writer(calendar.get(), AddSystemZone(calendar.get(), first));
    for (const CalendarObject& object : objects)
        writer.Write(object);
    return IcalText(calendar.get());
}

std::string WriteObjectFile(const std::vector<const CalendarObject*>& parts) {
    PrepareIcal();
    IcalComponent calendar = NewCalendar();
    DayNumber first = kLastDay;
    for (const CalendarObject* part : parts)
        first = std::min(first, part->piece != 0 ? part->piece : part->event.day);
    CalendarWriter writer(calendar.get(), AddSystemZone(calendar.get(), first));
    std::vector<const CalendarObject*> pieces;
    std::copy_if(parts.begin(), parts.end(), std::back_inserter(pieces),
                 [](const CalendarObject* part) { return part->piece != 0; });
    if (!pieces.empty() && pieces.size() == parts.size()) writer.WriteDaysOfPieces(pieces);
    for (const CalendarObject* part : parts) {
        if (part->piece != 0) {
            writer.WritePiece(*part);
        } else {
            writer.Write(*part);
        }
    }
    return IcalText(calendar.get());
}

}  // namespace ov
