/*
 * Turns an activity's stored values into the event an export writes, and names the pieces of a
 * split object. IsAllDay recognises the shape AllDayValues builds, and EventOfValues relies on it,
 * so those two must change together. PieceUid and PieceDay mirror each other in the same way: one
 * appends a day to a UID, the other reads it back.
 */
#include "exchange/calendar.h"

#include <cstdio>

#include "foundation/dates.h"
#include "store/records.h"

namespace ov {

ActivityValues AllDayValues(std::string title) {
    ActivityValues values;
    values.title = std::move(title);
    values.earliest = kDayStart;
    values.latestEnd = kDayEnd;
    return values;
}

bool IsAllDay(MinuteOfDay preferredBegin, int duration, MinuteOfDay earliest, MinuteOfDay latestEnd,
              std::uint8_t flags) {
    // Minutes count from 1, so a preferred begin of 0 means none; one of 1 asks for 0:00 and makes
    // the event an ordinary one.
    return (flags & FixedTime) == 0 && preferredBegin == 0 && duration == 0 &&
           earliest == kDayStart && latestEnd == kDayEnd;
}

CalendarEvent EventOfValues(DayNumber day, const ActivityValues& values) {
    CalendarEvent event;
    event.day = day;
    event.duration = values.duration;
    event.title = values.title;
    event.allDay =
        IsAllDay(values.begin, values.duration, values.earliest, values.latestEnd, values.flags);
    event.floating = (values.flags & FixedTime) == 0;
    event.preferred = event.floating ? values.begin : 0;
    event.earliest = values.earliest;
    event.latestEnd = values.latestEnd;
    // The first value that is set wins: with no begin and an earliest of 541 the event starts at
    // 541, which is 9:00.
    event.begin = event.allDay           ? kDayStart
                  : values.begin != 0    ? values.begin
                  : values.earliest != 0 ? values.earliest
                                         : kDayStart;
    event.completed = (values.flags & Completed) != 0;
    event.highlighted = (values.flags & Highlighted) != 0;
    if ((values.flags & AlarmOn) != 0) {
        if ((values.flags & AlarmAtBegin) != 0) event.alarms.push_back({false, values.alarmLead});
        if ((values.flags & AlarmAtEnd) != 0) event.alarms.push_back({true, values.alarmLead});
    }
    return event;
}

std::string PieceUid(const std::string& uid, DayNumber piece) {
    const CalendarDate date = DayNumberToDate(piece);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%04d%02d%02d", date.year, date.month, date.day);
    return uid + suffix;
}

DayNumber PieceDay(const std::string& uid, const std::string& origin) {
    constexpr std::size_t kSuffix = 9;  // "-yyyymmdd"
    // The exact length is checked first, so the indexing below stays inside `uid`. With origin
    // "a", "a-20240305" has 1 + 9 characters and gives month 3, day 5, year 2024.
    if (origin.empty() || uid.size() != origin.size() + kSuffix || !uid.starts_with(origin) ||
        uid[origin.size()] != '-')
        return 0;
    int digits[8];
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = uid[origin.size() + 1 + i];
        if (c < '0' || c > '9') return 0;
        digits[i] = c - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    return DateToDayNumber(digits[4] * 10 + digits[5], digits[6] * 10 + digits[7], year);
}

}  // namespace ov
