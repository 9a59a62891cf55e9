#pragma once

#include <string>
#include <vector>

#include "exchange/calendar.h"
#include "foundation/types.h"

// Exporting day schedules as an iCalendar file (RFC 5545).
namespace ov {

// The placed events of one retimed day, in schedule order; the events that do not fit are
// left out and counted in `unplaced`.
std::vector<CalendarEvent> EventsOfDay(LocalRef entryChain, DayNumber day, int& unplaced);

// The events as an iCalendar file, in the system's local time; `first` and `last` bound the
// days the events lie in.
std::string WriteCalendar(const std::vector<CalendarEvent>& events, DayNumber first,
                          DayNumber last);

// An event's UID: the same for the same event on the same day at every export. An event is
// told by its day, its title and how many events of that title come before it that day.
std::string EventUid(DayNumber day, const std::string& title, int ordinal);

}  // namespace ov
