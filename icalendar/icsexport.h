#pragma once

#include <string>
#include <vector>

#include "exchange/calendar.h"
#include "foundation/types.h"

// Writing calendar objects as an iCalendar file (RFC 5545).
namespace ov {

// The objects as an iCalendar file, in the system's local time: each one-time event as a
// VEVENT, each recurring activity as one VEVENT with its RRULE (or, where iCalendar has no rule
// like it, its RDATEs over the exported days), an EXDATE for each cancelled occurrence and a
// VEVENT with a RECURRENCE-ID for each occurrence that differs or stands elsewhere. `first` is
// the first day exported.
std::string WriteCalendar(const std::vector<CalendarObject>& objects, DayNumber first);

// One object as the file of a calendar folder holds it (a vdir: one object a file): the parts
// are the object itself, or the pieces of one (PieceUid) each as the occurrence of their
// origin it stands for (a RECURRENCE-ID), or both; all under one UID. Pieces without their
// object come with an event of their days that they replace.
std::string WriteObjectFile(const std::vector<const CalendarObject*>& parts);

// An object file's text (WriteObjectFile) with what `old`, the file it replaces, holds that
// the scheduler does not write (a place, a description, attendees: another calendar's), each
// on the event of the same occurrence.
std::string WithPropertiesOf(const std::string& text, const std::string& old);

// A time of the scheduler's planning as those properties hold it: "07:00"; past midnight the
// hours go on ("24:30").
std::string PlanningTime(MinuteOfDay minute);

}  // namespace ov
