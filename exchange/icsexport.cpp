/*
 * Turns the entry chain of a day into event values, and a list of such values into iCalendar text.
 * The two halves meet in CalendarEvent: EventsOfDay copies what it needs out of the store's
 * records and gives each placed event its UID, and WriteCalendar builds a tree of components from
 * those copies and prints it. Properties, alarms and events are handed over to the component that
 * holds them, so freeing the calendar frees the whole tree.
 */
#include "exchange/icsexport.h"

#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "exchange/ical.h"
#include "exchange/localzone.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/utilacts.h"

namespace ov {
namespace {

constexpr int kMinutesPerDay = 1440;

CalendarEvent EventOfEntry(LocalRef entry, DayNumber day) {
    Handle activity = EntryActivity(entry);
    // The record is read only between the lock and the unlock, so its fields are copied out here.
    // The title is fetched through its handle afterwards.
    const std::uint8_t* record = LockRecord(activity);
    CalendarEvent event;
    event.day = day;
    event.begin = EntryBegin(entry);
    event.duration = Duration(record);
    std::uint8_t flags = Flags(record);
    std::int8_t lead = AlarmLead(record);
    Handle title = NameHandle(record);
    UnlockRecord(activity);
    event.title = ReadName(title);
    event.completed = (flags & Completed) != 0;
    event.highlighted = (flags & Highlighted) != 0;
    if ((flags & AlarmOn) != 0) {
        // The record has a single lead, so an activity with both bits set gives two alarms of the
        // same distance, one from the begin and one from the end.
        if ((flags & AlarmAtBegin) != 0) event.alarms.push_back({false, lead});
        if ((flags & AlarmAtEnd) != 0) event.alarms.push_back({true, lead});
    }
    return event;
}

// A local day and minute as a date-time without a zone.
icaltimetype WallTime(DayNumber day, MinuteOfDay minute) {
    // Minutes of the day count from 1: 1 is 0:00 and 1440 is 23:59. A begin of 1441 becomes 1440
    // here, which carries one day into the date and leaves 0:00. The minute must be at least 1;
    // EventsOfDay drops entries without a begin.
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

icaltimetype UtcTime(std::time_t moment) {
    return icaltime_from_timet_with_zone(moment, 0, icaltimezone_get_utc_timezone());
}

// The system zone's definition, named as the time zone database names it, over the days of
// the export; nothing when the zone is not known.
IcalComponent ZoneComponent(const std::string& zoneName, DayNumber first, DayNumber last) {
    icaltimezone* zone =
        zoneName.empty() ? nullptr : icaltimezone_get_builtin_timezone(zoneName.c_str());
    if (zone == nullptr || icaltimezone_get_component(zone) == nullptr) return nullptr;
    // The built-in zone belongs to the library, so a clone of it is cut down and renamed.
    IcalComponent definition(icalcomponent_new_clone(icaltimezone_get_component(zone)));
    // The range reaches two days past the last day's midnight because an event of the last day can
    // begin in the following one.
    icaltimezone_truncate_vtimezone(definition.get(), UtcTime(MomentOfLocal(first, 1) - 86400),
                                    UtcTime(MomentOfLocal(last, 1) + 2 * 86400), 1);
    icalproperty* tzid = icalcomponent_get_first_property(definition.get(), ICAL_TZID_PROPERTY);
    if (tzid == nullptr) return nullptr;
    // This has to be the same string that EventComponent puts into the TZID parameters, or a
    // reader could not match the times to this definition.
    icalproperty_set_tzid(tzid, zoneName.c_str());
    return definition;
}

icalcomponent* AlarmComponent(const CalendarAlarm& alarm, const std::string& description) {
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    // A trigger counts forward from the event, so the sign turns: 10 minutes before gives -600
    // seconds, and -5, which is after, gives 300. The null time above marks the trigger as
    // relative.
    trigger.duration = icaldurationtype_from_int(-alarm.minutesBefore * 60);
    icalproperty* triggerProperty = icalproperty_new_trigger(trigger);
    if (alarm.atEnd)
        icalproperty_add_parameter(triggerProperty, icalparameter_new_related(ICAL_RELATED_END));
    return icalcomponent_vanew(ICAL_VALARM_COMPONENT, icalproperty_new_action(ICAL_ACTION_DISPLAY),
                               icalproperty_new_description(description.c_str()), triggerProperty,
                               nullptr);
}

icalcomponent* EventComponent(const CalendarEvent& event, const std::string& zoneName,
                              icaltimetype stamp) {
    // iCalendar text holds no control characters.
    std::string summary = Windows1252ToUtf8(OneLine(event.title));
    icalproperty* start = icalproperty_new_dtstart(WallTime(event.day, event.begin));
    if (!zoneName.empty())
        icalproperty_add_parameter(start, icalparameter_new_tzid(zoneName.c_str()));
    icalcomponent* component = icalcomponent_vanew(
        ICAL_VEVENT_COMPONENT, icalproperty_new_uid(event.uid.c_str()),
        icalproperty_new_dtstamp(stamp), start,
        icalproperty_new_duration(icaldurationtype_from_int(event.duration * 60)),
        icalproperty_new_summary(summary.c_str()), nullptr);
    // Priority 1 lies in the range 1 to 4 that the import reads back as highlighted.
    if (event.highlighted) icalcomponent_add_property(component, icalproperty_new_priority(1));
    // An event has no completed status of its own in iCalendar (only a to-do has); a category
    // marks it, and the import reads it back.
    if (event.completed)
        icalcomponent_add_property(component, icalproperty_new_categories(kCompletedCategory));
    for (const CalendarAlarm& alarm : event.alarms)
        icalcomponent_add_component(component, AlarmComponent(alarm, summary));
    return component;
}

icalproperty* ExtensionProperty(const char* name, const char* value) {
    icalproperty* property = icalproperty_new_x(value);
    icalproperty_set_x_name(property, name);
    return property;
}

}  // namespace

std::vector<CalendarEvent> EventsOfDay(LocalRef entryChain, DayNumber day, int& unplaced) {
    std::vector<CalendarEvent> events;
    std::map<std::string, int> titlesSeen;
    for (LocalRef entry = LinkNext(entryChain); entry != 0; entry = LinkNext(entry)) {
        CalendarEvent event = EventOfEntry(entry, day);
        // The ordinal is taken before the test for a begin, so an unplaced event still uses up its
        // number. A later event of the same title then keeps its UID whether or not the earlier
        // one fits.
        int ordinal = titlesSeen[event.title]++;
        if (event.begin <= 0) {
            ++unplaced;
            continue;
        }
        event.uid = EventUid(day, event.title, ordinal);
        events.push_back(std::move(event));
    }
    return events;
}

// Joins the date, a hash of the title's stored bytes and the ordinal: the first event of a title
// on 5 March 2024 starts with 20240305 and ends its number part with -0. A change to the hash or
// the layout would make every event already exported look like a new one.
std::string EventUid(DayNumber day, const std::string& title, int ordinal) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : title)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    CalendarDate date = DayNumberToDate(day);
    char uid[64];
    std::snprintf(uid, sizeof uid, "%04d%02d%02d-%08x-%d@orvandel", date.year, date.month, date.day,
                  hash, ordinal);
    return uid;
}

std::string WriteCalendar(const std::vector<CalendarEvent>& events, DayNumber first,
                          DayNumber last) {
    PrepareIcal();
    IcalComponent calendar(icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
        icalproperty_new_prodid("-//Orvandel//ov 2.0//EN"), icalproperty_new_calscale("GREGORIAN"),
        ExtensionProperty("X-WR-CALNAME", "Orvandel"),
        // Subscribers look again every hour.
        icalproperty_new_refreshinterval(icaldurationtype_from_int(3600)),
        ExtensionProperty("X-PUBLISHED-TTL", "PT1H"), nullptr));
    std::string zoneName = SystemZoneName();
    if (IcalComponent zone = ZoneComponent(zoneName, first, last))
        icalcomponent_add_component(calendar.get(), zone.release());
    else
        zoneName.clear();  // local times without a zone: every reader takes them as its own
    // One stamp is taken for the whole file, from the program's own day and minute.
    icaltimetype stamp = UtcTime(MomentOfLocal(Today, CurrentMinute));
    for (const CalendarEvent& event : events)
        icalcomponent_add_component(calendar.get(), EventComponent(event, zoneName, stamp));
    return IcalText(calendar.get());
}

}  // namespace ov
