#include <gtest/gtest.h>

#include <set>

#include "foundation/dates.h"
#include "icalendar/icsimport.h"
#include "store/records.h"
#include "tests/exchange/exchange_fixture.h"

namespace ov::test {
namespace {

using ImportTest = ExchangeTest;

TEST_F(ImportTest, AnEventBecomesAFixedOneTimeActivityInLocalTime) {
    // One event covers several conversions at once. The UTF-8 é becomes the single byte E9, the
    // cup sign has no such byte and becomes a question mark, and the escaped line break becomes a
    // space. The category COMPLETED sets a flag, while Work leaves no trace in the flags.
    ImportPlan plan = Plan(Calendar(Event(
        {"UID:1", "DTSTART:20261221T140000Z", "DURATION:PT1H30M",
         "SUMMARY:Caf\xC3\xA9 \xE2\x98\x95 with\\nSam", "PRIORITY:2", "CATEGORIES:Work,COMPLETED",
         "BEGIN:VALARM", "ACTION:DISPLAY", "TRIGGER:-PT15M", "END:VALARM", "BEGIN:VALARM",
         "ACTION:AUDIO", "TRIGGER;RELATED=END:-PT15M", "END:VALARM"})));
    ASSERT_EQ(OneTimes(plan).size(), 1u);
    // OneTimes returns a new vector on each call, so the element is copied; a reference into it
    // would dangle after this statement.
    const OneTimeImport event = OneTimes(plan)[0];
    EXPECT_EQ(event.day, DateToDayNumber(12, 21, 2026));
    EXPECT_EQ(event.values.title, "Caf\xE9 ? with Sam");
    EXPECT_EQ(event.values.begin, At(15, 0)) << "14:00 UTC is 15:00 in Berlin";
    EXPECT_EQ(event.values.duration, 90);
    // Priority 2 gives Highlighted. The two alarms, one related to the begin and one to the end,
    // share a single lead of 15 minutes and differ only in their flags.
    EXPECT_EQ(event.values.flags,
              FixedTime | Completed | Highlighted | AlarmOn | AlarmAtBegin | AlarmAtEnd);
    EXPECT_EQ(event.values.alarmLead, 15);
    EXPECT_EQ(plan.outcomes.at(0).text, "on Mon 12/21/26 at 3pm");
}

TEST_F(ImportTest, AnAllDayEventFloatsWithinEachOfItsDays) {
    ImportPlan plan = Plan(Calendar(Event({"UID:1", "DTSTART;VALUE=DATE:20261224",
                                           "DTEND;VALUE=DATE:20261227", "SUMMARY:Holidays"})));
    // DTEND is exclusive for dates: from the 24th to the 27th makes the three days 24, 25 and 26.
    ASSERT_EQ(OneTimes(plan).size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const OneTimeImport day = OneTimes(plan)[static_cast<std::size_t>(i)];
        EXPECT_EQ(day.day, DateToDayNumber(12, 24 + i, 2026));
        EXPECT_EQ(day.piece, day.day) << "one piece of the event a day";
        EXPECT_EQ(day.values.begin, 0);
        EXPECT_EQ(day.values.duration, 0);
        // The window runs from minute 1 to minute 1440, the whole day. With a begin of 0 and no
        // FixedTime flag the activity has no time of its own.
        EXPECT_EQ(day.values.earliest, At(0, 0));
        EXPECT_EQ(day.values.latestEnd, At(23, 59));
        EXPECT_EQ(day.values.flags, 0);
    }
    EXPECT_EQ(plan.outcomes.at(0).text, "on 3 days from Thu 12/24/26, all day");
}

// Dates without a rule, each changed (the days of a multi-day event written apart), come in
// on each of their days, past ones too, each the piece of the day it replaces.
TEST_F(ImportTest, DatesWithoutARuleComeInOnEachOfTheirDays) {
    std::vector<std::string> lines =
        Event({"UID:t", "DTSTART;VALUE=DATE:20261218", "DTEND;VALUE=DATE:20261219",
               "RDATE;VALUE=DATE:20261219", "RDATE;VALUE=DATE:20261222", "SUMMARY:Trip"});
    // Each change names by RECURRENCE-ID the day it replaces: the 18th comes from DTSTART, the
    // 19th and the 22nd from the RDATE lines. The titles carry the day, so a change applied to the
    // wrong day would show.
    for (const char* day : {"20261218", "20261219", "20261222"}) {
        const std::vector<std::string> change =
            Event({"UID:t", std::string("RECURRENCE-ID;VALUE=DATE:") + day,
                   std::string("DTSTART;VALUE=DATE:") + day, "SUMMARY:Trip " + std::string(day)});
        lines.insert(lines.end(), change.begin(), change.end());
    }
    // A set compares the pieces whatever order the plan lists them in.
    std::set<std::pair<DayNumber, std::string>> pieces;  // today is 12/20/26
    for (const OneTimeImport& piece : OneTimes(Plan(Calendar(lines)))) {
        EXPECT_EQ(piece.piece, piece.day);
        pieces.emplace(piece.day, piece.values.title);
    }
    EXPECT_EQ(pieces, (std::set<std::pair<DayNumber, std::string>>{
                          {DateToDayNumber(12, 18, 2026), "Trip 20261218"},
                          {DateToDayNumber(12, 19, 2026), "Trip 20261219"},
                          {DateToDayNumber(12, 22, 2026), "Trip 20261222"}}));
}

TEST_F(ImportTest, ATitleIsCutToWhatTheDialogHolds) {
    ImportPlan plan =
        Plan(Calendar(Event({"DTSTART:20261221T090000", "SUMMARY:" + std::string(100, 'x')})));
    ASSERT_EQ(OneTimes(plan).size(), 1u);
    // The limit is 79 characters, so 21 of the 100 are dropped, and the event is still imported.
    EXPECT_EQ(OneTimes(plan)[0].values.title, std::string(79, 'x'));
}

// A birthday recurs from the year of birth, before the scheduler's first day: it comes in from
// its next occurrence, and a count still counts from the year of birth.
TEST_F(ImportTest, ARecurringEventBegunBefore1980ComesInFromToday) {
    ImportPlan plan = Plan(Calendar(Event({"UID:1", "DTSTART;VALUE=DATE:19600122",
                                           "RRULE:FREQ=YEARLY;COUNT=100", "SUMMARY:Birthday"})));
    ASSERT_EQ(Recurrings(plan).size(), 1u);
    const RecurringImport birthday = Recurrings(plan)[0];
    EXPECT_EQ(birthday.rule.kind, Annually);
    // The first 22 January on or after 20 December 2026 is in 2027. The count includes the year of
    // birth, so the hundredth occurrence falls in 1960 + 99 = 2059; counting from 2027 instead
    // would end in 2126.
    EXPECT_EQ(birthday.rule.firstDay, DateToDayNumber(1, 22, 2027));
    EXPECT_EQ(birthday.rule.lastDay, DateToDayNumber(1, 22, 2059));
    EXPECT_EQ(birthday.values.latestEnd, At(23, 59));
    EXPECT_EQ(plan.outcomes.at(0).text, "recurring from Fri 1/22/27, all day until 1/22/59");
}

// What the scheduler cannot keep is left out, each with its reason; the rest is imported.
TEST_F(ImportTest, EventsTheSchedulerCannotKeepAreLeftOutWithTheReason) {
    struct Case {
        std::vector<std::string> lines;
        const char* reason;
    } cases[] = {
        {Event({"SUMMARY:x", "DURATION:PT1H"}), "it has no start"},
        {Event({"SUMMARY:x", "DTSTART:19700101T090000"}), "it lies outside the years 1980 to 2068"},
        {Event({"SUMMARY:x", "DTSTART:20700101T090000"}), "it lies outside the years 1980 to 2068"},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "DTEND:20261221T080000"}),
         "it ends before it begins"},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "DURATION:PT25H"}),
         "it lasts longer than a day"},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=HOURLY"}),
         "it repeats more often than once a day"},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "STATUS:CANCELLED"}), "it is cancelled"},
        {Event({"SUMMARY:x", "DTSTART:19701221T090000", "RRULE:FREQ=DAILY;COUNT=3"}),
         "it has no occurrence from today on"},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=DAILY", "EXRULE:FREQ=WEEKLY"}),
         "it leaves out occurrences by a rule (EXRULE)"},
        {Event({"SUMMARY:x", "DTSTART;VALUE=DATE:20261221", "DTEND;VALUE=DATE:20261224",
                "RRULE:FREQ=YEARLY"}),
         "it recurs and lasts several days"},
        {Event({"SUMMARY:x", "DTSTART:20260131T090000",
                "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1;UNTIL=20261130T000000"}),
         "it has no occurrence in the coming year"},
        {{"BEGIN:VTODO", "SUMMARY:x", "END:VTODO"}, "it is a to-do, not an event"},
        // Times and rules that cannot be read, named by line and property.
        {Event({"SUMMARY:x", "DTSTART:2026122xT090000"}),
         "line 6, DTSTART: \"2026122xT090000\" is not a date or a date and time"},
        {Event({"SUMMARY:x", "DTSTART:20261340T090000"}),
         "line 6, DTSTART: \"20261340T090000\" is not a date that exists"},
        {Event({"SUMMARY:x", "DTSTART:20270230T090000"}), "line 6, DTSTART: \"20270230T090000\""},
        {Event({"SUMMARY:x", "DTSTART:20261221T250000"}), "line 6, DTSTART: \"20261221T250000\""},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "DURATION:an hour"}),
         "line 7, DURATION: \"an hour\" is not a duration"},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=SOMETIMES"}),
         "line 7, RRULE: \"FREQ=SOMETIMES\" is not a rule"},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=DAILY;UNTIL=20261399T000000"}),
         "line 7, RRULE: \"FREQ=DAILY;UNTIL=20261399T000000\" is not a rule: its end is a date "
         "that does not exist"},
        {Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=DAILY",
                "EXDATE:20261222T090000,2026"}),
         "line 8, EXDATE: \"2026\" is not a date or a date and time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<std::string> lines = c.lines;
        std::vector<std::string> kept = Event({"SUMMARY:kept", "DTSTART:20261221T090000"});
        // The good event follows the bad one. It shows that reading goes on after an event is left
        // out, and being last it does not shift the line numbers in the expected reasons.
        lines.insert(lines.end(), kept.begin(), kept.end());
        ImportPlan plan = Plan(Calendar(lines));
        ASSERT_EQ(plan.outcomes.size(), 2u);
        EXPECT_EQ(plan.outcomes[0].kind, OutcomeKind::LeftOut);
        EXPECT_EQ(plan.outcomes[0].text.find(c.reason), 0u) << plan.outcomes[0].text;
        ASSERT_EQ(OneTimes(plan).size(), 1u);
        EXPECT_EQ(OneTimes(plan)[0].values.title, "kept");
    }
}

TEST_F(ImportTest, AnAlarmTooFarAwayIsLeftOutAndSaidSo) {
    ImportPlan plan = Plan(Calendar(Event({"SUMMARY:x", "DTSTART:20261221T090000", "BEGIN:VALARM",
                                           "ACTION:DISPLAY", "TRIGGER:-P1D", "END:VALARM"})));
    ASSERT_EQ(OneTimes(plan).size(), 1u);
    // One day is 1440 minutes, beyond the 127 an alarm can be away. FixedTime alone means that no
    // alarm flag is left behind when the alarm is dropped.
    EXPECT_EQ(OneTimes(plan)[0].values.flags, FixedTime);
    EXPECT_EQ(plan.outcomes[0].text,
              "on Mon 12/21/26 at 9am; its alarm 1440 minutes before the begin was left out: an "
              "alarm is at most 127 minutes away");
}

// A file whose structure is broken, or that is beyond the bounds of an import, is refused
// whole, the message naming the line.
TEST_F(ImportTest, BrokenAndHostileFilesAreRefusedWhole) {
    std::string manyComponents;
    // The events number one more than the 20000 components allowed. The whole text goes to
    // Calendar as a single line, which adds one empty line before the calendar's end.
    for (int i = 0; i < 20001; ++i)
        manyComponents += "BEGIN:VEVENT\r\nEND:VEVENT\r\n";
    std::vector<std::string> manyOccurrences;
    // Held as recurring activities these would be only 55, so reaching the bound depends on BYHOUR
    // making each day an activity of its own. Over a year of 365 days 55 events give 20075
    // activities, just above 20000, while 54 would give 19710.
    for (int i = 0; i < 55; ++i) {
        std::vector<std::string> daily =
            Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=DAILY;BYHOUR=9"});
        manyOccurrences.insert(manyOccurrences.end(), daily.begin(), daily.end());
    }
    std::vector<std::string> deep;
    for (int i = 0; i < 17; ++i)
        deep.insert(deep.begin() + i, "BEGIN:X-" + std::to_string(i));
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"not a calendar", "hello world\r\n",
         "line 1 is not an iCalendar line (a name, its parameters, a colon and a value): "
         "\"hello world\""},
        {"empty", "", "it is not an iCalendar file: it holds no calendar"},
        {"a bare event", "BEGIN:VEVENT\r\nDTSTART:20261221T090000\r\nEND:VEVENT\r\n",
         "it is not an iCalendar file: it does not begin with BEGIN:VCALENDAR"},
        {"not ended", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20261221T090000\r\n",
         "line 2: the VEVENT begun there is not ended"},
        {"ended wrongly", Calendar({"BEGIN:VEVENT", "SUMMARY:x", "END:VTODO"}),
         "line 6: END:VTODO where the VEVENT begun on line 4 is not ended"},
        {"a line without a colon", Calendar({"BEGIN:VEVENT", "junk", "END:VEVENT"}),
         "line 5 is not an iCalendar line"},
        {"an open quote", Calendar(Event({"SUMMARY;X-A=\"open:x"})),
         "line 5 is not an iCalendar line"},
        {"a line continuing nothing", " BEGIN:VCALENDAR\r\n",
         "line 1 continues a line, but no line comes before it"},
        {"after the calendar", Calendar({}) + "SUMMARY:x\r\n",
         "line 5 lies after the end of the calendar"},
        {"a zero byte", Calendar(Event({std::string("SUMMARY:a\0b", 11)})),
         "it is not a text file"},
        {"nested too deep", Calendar(deep), "line 19: components are nested more than 16 deep"},
        {"too many components", Calendar({manyComponents}), "it holds more than 20000 components"},
        {"too many occurrences", Calendar(manyOccurrences),
         "it holds more than 20000 activities to import"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message has to stand at the very beginning of the refusal; what follows it is free.
        // The refusal itself is printed when a case fails.
        EXPECT_EQ(Refusal(c.text).find(c.message), 0u) << Refusal(c.text);
    }
}

// What the scheduler keeps nothing of never refuses a file, empty or not, known or not, as
// long as its lines are iCalendar lines.
TEST_F(ImportTest, WhatTheSchedulerDoesNotUseNeverRefusesTheFile) {
    // Built by a lambda called on the spot, so that the string can be const. The line is about
    // 400000 characters long.
    const std::string manyParameters = [] {
        std::string line = "X-ATTENDEES";
        for (int i = 0; i < 50000; ++i)
            line += ";FOO=bar";
        return line + ":x";
    }();
    // The quoted CN holds a comma and a colon, and the quoted ALTREP a semicolon, none of which
    // may end the parameter or the property's name part. A line break followed by a space or a tab
    // continues the line, so the folded cases are each a single property.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty values",
         {"DESCRIPTION:", "LOCATION:", "URL:", "CATEGORIES:", "X-WR-CALDESC:", "CLASS:"}},
        {"unknown properties",
         {"CATEGORY:Work", "X-MICROSOFT-CDO-BUSYSTATUS:BUSY", "FUTURE-PROPERTY;FUTURE=1:yes"}},
        {"parameters of all kinds",
         {"ATTENDEE;CN=\"Doe, Jane: boss\";ROLE=REQ-PARTICIPANT;X-FLAG:mailto:jane@example.org",
          "ORGANIZER;CN=:mailto:x@example.org", "DESCRIPTION;LANGUAGE=en;ALTREP=\"cid:a;b\":text"}},
        {"folded lines",
         {"DESCRIPTION:a long\r\n  description, folded\r\n\tand folded again",
          "X-ALT-DESC;FMTTYPE=text/html:<p>\r\n </p>"}},
        {"a component of its own", {"BEGIN:X-NOTE", "TEXT:hello", "END:X-NOTE"}},
        {"an alarm without a trigger", {"BEGIN:VALARM", "ACTION:DISPLAY", "END:VALARM"}},
        {"a line of 50000 parameters", {manyParameters}},
        {"a description of a megabyte", {"DESCRIPTION:" + std::string(1 << 20, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines of the case go inside the event, after the properties that matter, so the
        // title and begin checked below show that they disturbed neither.
        std::vector<std::string> properties{"UID:u", "DTSTART:20261221T090000", "SUMMARY:Kept"};
        properties.insert(properties.end(), c.lines.begin(), c.lines.end());
        ImportPlan plan = Plan(Calendar(Event(properties)));
        ASSERT_EQ(OneTimes(plan).size(), 1u);
        EXPECT_EQ(OneTimes(plan)[0].values.title, "Kept");
        EXPECT_EQ(OneTimes(plan)[0].values.begin, At(9, 0));
    }
    // Lines ended by LF alone, a byte order mark, empty lines between.
    ImportPlan plan = Plan(
        "\xEF\xBB\xBF"
        "BEGIN:VCALENDAR\n\nBEGIN:VEVENT\nDTSTART:20261221T090000\n"
        "SUMMARY:Kept\nEND:VEVENT\nEND:VCALENDAR\n\n");
    ASSERT_EQ(OneTimes(plan).size(), 1u);
    EXPECT_EQ(OneTimes(plan)[0].values.title, "Kept");
}

// Standard time, five hours behind UTC, begins on the first Sunday of November, and summer time,
// four hours behind, on the second Sunday of March, each at 2:00. The text is part of every
// calendar read below, but only the case whose TZID is the name defined here refers to it.
const std::vector<std::string> kEasternZone = {"BEGIN:VTIMEZONE",
                                               "TZID:Eastern Standard Time",
                                               "BEGIN:STANDARD",
                                               "DTSTART:16011104T020000",
                                               "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11",
                                               "TZOFFSETFROM:-0400",
                                               "TZOFFSETTO:-0500",
                                               "END:STANDARD",
                                               "BEGIN:DAYLIGHT",
                                               "DTSTART:16010311T020000",
                                               "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3",
                                               "TZOFFSETFROM:-0500",
                                               "TZOFFSETTO:-0400",
                                               "END:DAYLIGHT",
                                               "END:VTIMEZONE"};

// A weekly event at 2 p.m. in New York stands where that is in the system's zone on each day:
// in Berlin at 8 p.m., and at 7 p.m. on the Mondays between the two zones' changes of the
// clocks (15 and 22 March, 1 November 2027); in Tokyo on Tuesday mornings.
TEST_F(ImportTest, ARecurringEventOfAnotherZoneStandsAtItsLocalTimeOnEachDay) {
    struct Case {
        const char* name;
        const char* systemZone;
        const char* tzid;
        int begin;  // of the recurring activity
        // Days on which the call begins an hour earlier than `begin`. On 4 January 14:00 in New
        // York is 19:00 UTC and 20:00 in Berlin. New York changes its clocks on 14 March and
        // Berlin on 28 March, so on 15 March 14:00 is 18:00 UTC and only 19:00 in Berlin.
        std::vector<DayNumber> changedDays;
        const char* note = "";
    } cases[] = {
        {"in Berlin",
         "Europe/Berlin",
         "America/New_York",
         At(20, 0),
         {DateToDayNumber(3, 15, 2027), DateToDayNumber(3, 22, 2027),
          DateToDayNumber(11, 1, 2027)}},
        {"by the file's own definition",
         "Europe/Berlin",
         "Eastern Standard Time",
         At(20, 0),
         {DateToDayNumber(3, 15, 2027), DateToDayNumber(3, 22, 2027),
          DateToDayNumber(11, 1, 2027)}},
        {"in its own zone", "America/New_York", "America/New_York", At(14, 0), {}},
        {"in a zone nobody knows",
         "Europe/Berlin",
         "Mars/Olympus",
         At(14, 0),
         {},
         "its time zone \"Mars/Olympus\" is not known, so its times were taken as local times"},
    };
    // The lambda captures nothing, so it calls ReadCalendar itself instead of the fixture's Plan
    // and repeats the fixture's day.
    auto read = [](const char* systemZone, const char* tzid) {
        // Replaces the fixture's Berlin for this read; tzset makes the C library take up the new
        // value before any time is converted.
        setenv("TZ", systemZone, 1);
        tzset();
        std::vector<std::string> lines = kEasternZone;
        std::vector<std::string> event =
            Event({"UID:w", std::string("DTSTART;TZID=\"") + tzid + "\":20270104T140000",
                   "DURATION:PT1H", "SUMMARY:Call", "RRULE:FREQ=WEEKLY;BYDAY=MO"});
        lines.insert(lines.end(), event.begin(), event.end());
        ImportPlan plan;
        EXPECT_FALSE(ReadCalendar(Calendar(lines), DateToDayNumber(12, 20, 2026), plan));
        return plan;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportPlan plan = read(c.systemZone, c.tzid);
        EXPECT_NE(plan.outcomes.at(0).text.find(c.note), std::string::npos)
            << plan.outcomes[0].text;
        ASSERT_EQ(Recurrings(plan).size(), 1u);
        const RecurringImport call = Recurrings(plan)[0];
        EXPECT_EQ(call.values.begin, c.begin);
        EXPECT_EQ(call.rule.kind, Weekly);
        std::vector<DayNumber> changedDays;
        for (const ChangedOccurrence& changed : call.changed) {
            changedDays.push_back(changed.day);
            // Only the time moves and the occurrence keeps its day. For Berlin the begin goes from
            // 1201, which is 20:00, to 1141, which is 19:00.
            EXPECT_EQ(changed.standsOn, changed.day);
            EXPECT_EQ(changed.values.begin, c.begin - 60);
        }
        EXPECT_EQ(changedDays, c.changedDays);
    }
    // In Tokyo the call falls on Tuesday mornings: at 3 a.m. while New York keeps summer time,
    // at 4 a.m. in the 17 weeks of the coming year that it does not.
    ImportPlan tokyo = read("Asia/Tokyo", "America/New_York");
    ASSERT_EQ(Recurrings(tokyo).size(), 1u);
    const RecurringImport call = Recurrings(tokyo)[0];
    // The activity takes the summer time of 3:00, although its first occurrence on 5 January is at
    // 4:00 and so is itself among the changed ones. In summer 14:00 in New York is 18:00 UTC and
    // 3:00 the next day in Tokyo, which is why Monday's rule becomes one for Tuesday, weekday 2.
    EXPECT_EQ(call.values.begin, At(3, 0));
    EXPECT_EQ(call.rule.weekdays, WeekdayBit(2));
    EXPECT_EQ(call.firstOccurrence, DateToDayNumber(1, 5, 2027));
    // New York keeps standard time on the 10 Mondays from 4 January to 8 March and on the 7 from 8
    // November to 20 December 2027; each stands on the Tuesday after it in Tokyo.
    ASSERT_EQ(call.changed.size(), 17u);
    for (const ChangedOccurrence& changed : call.changed) {
        EXPECT_EQ(Weekday(changed.day), 2);
        EXPECT_EQ(changed.standsOn, changed.day);
        EXPECT_EQ(changed.values.begin, At(4, 0));
    }
}

// A count beyond any day the scheduler keeps is followed only as far as it must be.
TEST_F(ImportTest, AHugeCountEndsWithTheSchedulersDays) {
    // The count is the largest a signed 32-bit number holds. From 2026 to the end of 2068 there
    // are only about 15000 days, so stepping through every counted occurrence would be wasted
    // work.
    ImportPlan plan = Plan(Calendar(
        Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=DAILY;COUNT=2147483647"})));
    ASSERT_EQ(Recurrings(plan).size(), 1u);
    // A last day of 0 stands for a rule without an end, unlike the birthday above, whose count
    // runs out in 2059 and gives a real day.
    EXPECT_EQ(Recurrings(plan)[0].rule.lastDay, 0);
}

}  // namespace
}  // namespace ov::test
