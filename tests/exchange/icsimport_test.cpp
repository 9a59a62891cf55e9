/*
 * Gives calendar texts to the import's reader and checks the plan it makes, without writing a data
 * file. A text is either refused whole, which Refusal shows, or read into a plan of one-time and
 * recurring activities, which Plan returns. The plan also holds outcomes that say in words what
 * became of an event, including the reason when it was skipped. Several results depend on the
 * fixture's moment, Sunday 20 December 2026 in Berlin, because recurring events are taken from
 * that day on.
 */
#include <gtest/gtest.h>

#include "foundation/dates.h"
#include "store/records.h"
#include "tests/exchange/exchange_fixture.h"

namespace ov::test {
namespace {

using ImportTest = ExchangeTest;

TEST_F(ImportTest, AnEventBecomesAFixedOneTimeActivityInLocalTime) {
    ImportPlan plan = Plan(Calendar(Event(
        {"UID:1", "DTSTART:20261221T140000Z", "DURATION:PT1H30M",
         "SUMMARY:Caf\xC3\xA9 \xE2\x98\x95 with\\nSam", "PRIORITY:2", "CATEGORIES:Work,COMPLETED",
         "BEGIN:VALARM", "ACTION:DISPLAY", "TRIGGER:-PT15M", "END:VALARM", "BEGIN:VALARM",
         "ACTION:AUDIO", "TRIGGER;RELATED=END:-PT15M", "END:VALARM"})));
    ASSERT_EQ(plan.oneTime.size(), 1u);
    const OneTimeImport& event = plan.oneTime[0];
    EXPECT_EQ(event.day, DateToDayNumber(12, 21, 2026));
    // The title is stored with one byte per character: é becomes E9, the cup sign has no such byte
    // and becomes a question mark, and the escaped line break becomes a space.
    EXPECT_EQ(event.values.title, "Caf\xE9 ? with Sam");
    EXPECT_EQ(event.values.begin, At(15, 0)) << "14:00 UTC is 15:00 in Berlin";
    EXPECT_EQ(event.values.duration, 90);
    // PRIORITY:2 gives Highlighted and the COMPLETED category gives Completed. The two alarms have
    // the same lead of 15 minutes, so they fit into one activity as a single lead with both the
    // begin and the end flag.
    EXPECT_EQ(event.values.flags,
              FixedTime | Completed | Highlighted | AlarmOn | AlarmAtBegin | AlarmAtEnd);
    EXPECT_EQ(event.values.alarmLead, 15);
    EXPECT_EQ(plan.outcomes.at(0).text, "on Mon 12/21/26 at 3pm");
}

TEST_F(ImportTest, AnAllDayEventFloatsWithinEachOfItsDays) {
    ImportPlan plan = Plan(Calendar(Event({"UID:1", "DTSTART;VALUE=DATE:20261224",
                                           "DTEND;VALUE=DATE:20261227", "SUMMARY:Holidays"})));
    // DTEND is exclusive for dates, so 24 to 27 December means the 24th, 25th and 26th.
    ASSERT_EQ(plan.oneTime.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const OneTimeImport& day = plan.oneTime[static_cast<std::size_t>(i)];
        EXPECT_EQ(day.day, DateToDayNumber(12, 24 + i, 2026));
        // No begin, no length and no FixedTime flag: the activity may lie anywhere from minute 1
        // to minute 1440 of its day and takes up no time.
        EXPECT_EQ(day.values.begin, 0);
        EXPECT_EQ(day.values.duration, 0);
        EXPECT_EQ(day.values.earliest, At(0, 0));
        EXPECT_EQ(day.values.latestEnd, At(23, 59));
        EXPECT_EQ(day.values.flags, 0);
    }
    EXPECT_EQ(plan.outcomes.at(0).text, "on 3 days from Thu 12/24/26, all day");
}

TEST_F(ImportTest, ATitleIsCutToWhatTheDialogHolds) {
    ImportPlan plan =
        Plan(Calendar(Event({"DTSTART:20261221T090000", "SUMMARY:" + std::string(100, 'x')})));
    ASSERT_EQ(plan.oneTime.size(), 1u);
    EXPECT_EQ(plan.oneTime[0].values.title, std::string(79, 'x'));
}

// A birthday recurs from the year of birth, before the scheduler's first day: it comes in from
// its next occurrence, and a count still counts from the year of birth.
TEST_F(ImportTest, ARecurringEventBegunBefore1980ComesInFromToday) {
    ImportPlan plan = Plan(Calendar(Event({"UID:1", "DTSTART;VALUE=DATE:19600122",
                                           "RRULE:FREQ=YEARLY;COUNT=100", "SUMMARY:Birthday"})));
    ASSERT_EQ(plan.recurring.size(), 1u);
    const RecurringImport& birthday = plan.recurring[0];
    EXPECT_EQ(birthday.rule.kind, Annually);
    EXPECT_EQ(birthday.rule.firstDay, DateToDayNumber(1, 22, 2027));
    // The hundredth occurrence counted from 1960 is 1960 + 99 = 2059. Counting from the first day
    // imported would give a later year.
    EXPECT_EQ(birthday.rule.lastDay, DateToDayNumber(1, 22, 2059));
    EXPECT_EQ(birthday.values.latestEnd, At(23, 59));
    EXPECT_EQ(plan.outcomes.at(0).text, "recurring from Fri 1/22/27, all day until 1/22/59");
}

// What the scheduler cannot keep is left out, each with its reason; the rest is imported.
TEST_F(ImportTest, EventsTheSchedulerCannotKeepAreLeftOutWithTheReason) {
    // Each case breaks one limit. The monthly rule falls on the last day of each month and ends at
    // midnight on 30 November, before that day's 9:00, so its last occurrence is 31 October,
    // already past.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<std::string> lines = c.lines;
        // A good event follows the one that is left out, to show that reading goes on after it.
        std::vector<std::string> kept = Event({"SUMMARY:kept", "DTSTART:20261221T090000"});
        lines.insert(lines.end(), kept.begin(), kept.end());
        ImportPlan plan = Plan(Calendar(lines));
        ASSERT_EQ(plan.outcomes.size(), 2u);
        EXPECT_TRUE(plan.outcomes[0].skipped);
        // The outcome has to begin with the reason; more text may follow it.
        EXPECT_EQ(plan.outcomes[0].text.find(c.reason), 0u) << plan.outcomes[0].text;
        ASSERT_EQ(plan.oneTime.size(), 1u);
        EXPECT_EQ(plan.oneTime[0].values.title, "kept");
    }
}

TEST_F(ImportTest, AnAlarmTooFarAwayIsLeftOutAndSaidSo) {
    ImportPlan plan = Plan(Calendar(Event({"SUMMARY:x", "DTSTART:20261221T090000", "BEGIN:VALARM",
                                           "ACTION:DISPLAY", "TRIGGER:-P1D", "END:VALARM"})));
    ASSERT_EQ(plan.oneTime.size(), 1u);
    // One day is 1440 minutes, above the limit of 127, so no alarm flag is set at all; the event
    // itself keeps its time.
    EXPECT_EQ(plan.oneTime[0].values.flags, FixedTime);
    EXPECT_EQ(plan.outcomes[0].text,
              "on Mon 12/21/26 at 9am; its alarm 1440 minutes before the begin was left out: an "
              "alarm is at most 127 minutes away");
}

// A file that is malformed or beyond the bounds of an import is refused whole.
TEST_F(ImportTest, MalformedAndHostileFilesAreRefusedWhole) {
    std::string manyComponents;
    // One more than the 20000 components allowed.
    for (int i = 0; i < 20001; ++i)
        manyComponents += "BEGIN:VEVENT\r\nEND:VEVENT\r\n";
    std::vector<std::string> manyOccurrences;
    // With BYHOUR the rule is not kept as one recurring activity but counts one for each of its
    // days. About a year of days for each event passes the limit: 28 times 358 is already 10024.
    for (int i = 0; i < 28; ++i) {
        std::vector<std::string> daily =
            Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=DAILY;BYHOUR=9"});
        manyOccurrences.insert(manyOccurrences.end(), daily.begin(), daily.end());
    }
    // Dates such as 30 February or an hour of 25 must be refused, not carried over into the next
    // day. The text with a zero byte is built with its length of 11, since a plain string literal
    // would end at the zero.
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"not a calendar", "hello world\r\n", "it is not an iCalendar file"},
        {"a bare event", "BEGIN:VEVENT\r\nDTSTART:20261221T090000\r\nEND:VEVENT\r\n",
         "it holds no calendar"},
        {"unterminated", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20261221T090000\r\n",
         "a component in it is not ended"},
        {"month 13", Calendar(Event({"SUMMARY:x", "DTSTART:20261340T090000"})),
         "has an invalid date"},
        {"30 February", Calendar(Event({"SUMMARY:x", "DTSTART:20270230T090000"})),
         "has an invalid date"},
        {"hour 25", Calendar(Event({"SUMMARY:x", "DTSTART:20261221T250000"})),
         "has an invalid date"},
        {"invalid end of a rule",
         Calendar(Event(
             {"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=DAILY;UNTIL=20261399T000000"})),
         "has an invalid end of its rule"},
        {"unreadable date", Calendar(Event({"SUMMARY:x", "DTSTART:2026122xT090000"})),
         "it is malformed: Can't parse as DATE-TIME"},
        {"a line without a name", Calendar({"BEGIN:VEVENT", "junk", "END:VEVENT"}),
         "it is malformed"},
        {"a zero byte", Calendar(Event({std::string("SUMMARY:a\0b", 11)})),
         "it is not a text file"},
        {"too many components", Calendar({manyComponents}), "more than 20000 components"},
        {"too many occurrences", Calendar(manyOccurrences), "more than 10000 activities"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted text gives "", in which no message can be found, so a file that is wrongly
        // read fails here too.
        EXPECT_NE(Refusal(c.text).find(c.message), std::string::npos) << Refusal(c.text);
    }
}

// A count beyond any day the scheduler keeps is followed only as far as it must be.
TEST_F(ImportTest, AHugeCountEndsWithTheSchedulersDays) {
    ImportPlan plan = Plan(Calendar(
        Event({"SUMMARY:x", "DTSTART:20261221T090000", "RRULE:FREQ=DAILY;COUNT=2147483647"})));
    ASSERT_EQ(plan.recurring.size(), 1u);
    // A last day of 0 means the rule has no end. The count of over two billion days runs far past
    // 2068, the last year the scheduler keeps, so no end date is stored.
    EXPECT_EQ(plan.recurring[0].rule.lastDay, 0);
}

}  // namespace
}  // namespace ov::test
