// The rules an import maps onto the scheduler's own must give the days the iCalendar library
// gives, and the rules an export writes the days the scheduler gives; the others are expanded
// over the coming year on the way in, and written as dates on the way out.
#include <gtest/gtest.h>

#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "exchange/insert.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "icalendar/rulemap.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

// Checks the translation of recurrence rules in both directions by comparing sets of days over
// long spans, not the rules' own fields. On the way in, iCalendar text becomes an import plan, the
// plan is applied to the store, and the days found there must equal what the iCalendar library
// expands from the same rule. On the way out, a scheduler rule is applied, its days are collected,
// and the rule made from it must expand to the same days in the library. The store is shared
// state, so it is set up before a plan is applied and reset between cases.
struct RuleCase {
    const char* name;
    const char* start;  // floating local date-time
    const char* rule;
    std::vector<std::string> more = {};
};

class RuleMapTest : public ExchangeTest {
  protected:
    // The case's extra properties follow the RRULE within the same event, so a case can add an
    // RDATE without a builder of its own.
    ImportPlan PlanOf(const RuleCase& c) {
        std::vector<std::string> properties{"UID:r", std::string("DTSTART:") + c.start,
                                            "DURATION:PT30M", "SUMMARY:Rule",
                                            std::string("RRULE:") + c.rule};
        properties.insert(properties.end(), c.more.begin(), c.more.end());
        return Plan(Calendar(Event(properties)));
    }

    // The titles of the day's events, in schedule order.
    static std::vector<std::string> ListTitles(DayNumber day) {
        Status status = 0;
        std::vector<std::string> titles;
        // The walk starts at the link after the one TermEntries returns and stops at 0.
        // FindOrCreateTerm makes the day if it is not there yet, so listing a day can change the
        // store.
        for (LocalRef entry = LinkNext(TermEntries(FindOrCreateTerm(day, status))); entry != 0;
             entry = LinkNext(entry))
            titles.push_back(ActivityName(EntryActivity(entry)));
        return titles;
    }

    // The days from today to `last` whose schedules hold an occurrence of the one task.
    static std::set<DayNumber> ScheduledDays(DayNumber from, DayNumber last) {
        // Takes the first task on the chain, so the store must hold just the one task under test.
        Handle task = LinkItem(LinkNext(TaskChain));
        std::set<DayNumber> days;
        // Both ends are included, and every day in the span is made if missing. The result
        // therefore shows what the scheduler puts on new days, not only what the import placed.
        for (DayNumber day = from; day <= last; ++day) {
            Status status = 0;
            LocalRef term = FindOrCreateTerm(day, status);
            if (FindEntryOfActivity(task, TermEntries(term)) != 0) days.insert(day);
        }
        return days;
    }
};

TEST_F(RuleMapTest, MappedRulesGiveTheLibrarysDays) {
    // Some cases sit on an edge. UNTIL=20261228T080000 falls before that day's 9:00 occurrence, so
    // 27 December is the last day. With TU,WE and COUNT=5 from Wednesday the 23rd, the days are
    // 23, 29 and 30 December, then 5 and 6 January. Days 1, 23 and 31 every 2 months give only the
    // 1st and 23rd in February.
    const RuleCase cases[] = {
        {"daily", "20261223T090000", "FREQ=DAILY"},
        {"every 3 days until a day", "20261223T090000",
         "FREQ=DAILY;INTERVAL=3;UNTIL=20270301T090000"},
        {"until before the time of day", "20261223T090000", "FREQ=DAILY;UNTIL=20261228T080000"},
        {"work days as a daily rule", "20261223T090000", "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR"},
        {"weekly on the start's weekday", "20261223T090000", "FREQ=WEEKLY"},
        {"every 2 weeks from mid-week", "20261223T090000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR"},
        {"every 3 weeks, weeks from Sunday", "20261223T090000",
         "FREQ=WEEKLY;INTERVAL=3;BYDAY=SU,WE,SA;WKST=SU"},
        {"weekly with a count", "20261223T090000", "FREQ=WEEKLY;BYDAY=TU,WE;COUNT=5"},
        {"monthly on the start's day", "20261223T090000", "FREQ=MONTHLY"},
        {"every 2 months on three days", "20261223T090000",
         "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=1,23,31"},
        {"4th Wednesday and last Friday", "20261223T090000", "FREQ=MONTHLY;BYDAY=4WE,-1FR"},
        {"every Wednesday of every 3rd month", "20261223T090000",
         "FREQ=MONTHLY;INTERVAL=3;BYDAY=WE"},
        {"yearly", "20261223T090000", "FREQ=YEARLY"},
        {"every 2 years, 3 times", "20261223T090000", "FREQ=YEARLY;INTERVAL=2;COUNT=3"},
        {"leap day", "20280229T090000", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29"},
    };
    // 2928 days from today, a little over eight years: enough for the leap-day case to occur
    // twice, in 2028 and 2032, and for all three occurrences of the two-yearly one.
    const DayNumber last = static_cast<DayNumber>(today + 8 * 366);
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImportPlan plan = PlanOf(c);
        // One recurring activity and no one-time events means the rule was mapped and not
        // expanded. On failure the outcome's text is printed.
        ASSERT_EQ(Recurrings(plan).size(), 1u) << plan.outcomes.at(0).text;
        EXPECT_TRUE(OneTimes(plan).empty());
        Status status = 0;
        ConnectEngine();
        InitialiseStore(status);
        ASSERT_EQ(ApplyPlan(plan, status), 1);
        // Counting starts at today, before the rule's start, so an occurrence placed too early
        // fails the comparison as well.
        EXPECT_EQ(ScheduledDays(today, last), LibraryOccurrences(c.rule, c.start, last));
        // Checked after ScheduledDays, so the check covers the store with all the days that call
        // has made.
        EXPECT_EQ(CheckStore(), std::vector<std::string>{});
        // The next case must not find this task, since ScheduledDays looks only at the first one.
        ResetStore();
    }
}

// Excluded dates become cancelled occurrences, a changed instance an exception, standing on
// its own day or on the day it was moved to.
TEST_F(RuleMapTest, ExcludedAndChangedInstances) {
    std::vector<std::string> lines =
        Event({"UID:d", "DTSTART:20261221T090000", "DURATION:PT30M", "SUMMARY:Daily",
               "RRULE:FREQ=DAILY;COUNT=10", "EXDATE:20261222T090000,20261223T090000"});
    // Each string holds several properties joined by CRLF, iCalendar's line break, so one list
    // element becomes several lines. The three change the time on the same day, move the
    // occurrence to another day, and cancel it.
    for (const char* change :
         {"RECURRENCE-ID:20261224T090000\r\nDTSTART:20261224T100000",
          "RECURRENCE-ID:20261225T090000\r\nDTSTART:20261227T110000",
          "RECURRENCE-ID:20261226T090000\r\nDTSTART:20261226T090000\r\nSTATUS:CANCELLED"}) {
        // The UID is that of the daily event: together with RECURRENCE-ID it marks this as one
        // instance of that event, not a new one.
        std::vector<std::string> changed =
            Event({"UID:d", change, "DURATION:PT15M", "SUMMARY:Changed"});
        lines.insert(lines.end(), changed.begin(), changed.end());
    }
    std::string text = Calendar(lines);
    ImportPlan plan = Plan(text);
    ASSERT_EQ(Recurrings(plan).size(), 1u);
    const RecurringImport recurring = Recurrings(plan)[0];
    auto day = [](int d) { return DateToDayNumber(12, d, 2026); };
    // 22 and 23 come from EXDATE, 26 from the instance with STATUS:CANCELLED. Vectors are
    // compared, so the order of the days counts too.
    EXPECT_EQ(recurring.cancelled, (std::vector<DayNumber>{day(22), day(23), day(26)}));
    ASSERT_EQ(recurring.changed.size(), 2u);
    // `day` is the day the rule gave the occurrence, `standsOn` the day it is shown on. They
    // differ only for the second change, moved from the 25th to the 27th.
    EXPECT_EQ(recurring.changed[0].day, day(24));
    EXPECT_EQ(recurring.changed[0].standsOn, day(24));
    EXPECT_EQ(recurring.changed[0].values.begin, At(10, 0));
    EXPECT_EQ(recurring.changed[1].day, day(25));
    EXPECT_EQ(recurring.changed[1].standsOn, day(27));
    EXPECT_TRUE(OneTimes(plan).empty());

    // The same text now goes through the whole import and is read back from the agenda, so the
    // applied result is checked as well as the plan.
    WriteFile("changes.ics", text);
    std::string out, errors;
    ASSERT_EQ(Import(directory + "/changes.ics", out, errors), 0) << errors;
    // The 25th is empty because its occurrence moved to the 27th, which keeps its own as well: 30
    // + 15 minutes make :45, the gap from 9:30 to 11:00 is 1:30 free, and 45 of 135 minutes is
    // 33%.
    EXPECT_EQ(Agenda({"12/21/26", "--days", "7"}),
              "Monday 12/21/26 <+1> 1 event occupying :30 \n"
              " 9:00a Daily -r (:30)\n"
              "Tuesday 12/22/26 <+2> 0 events occupying :00 \n"
              "Wednesday 12/23/26 <+3> 0 events occupying :00 \n"
              "Thursday 12/24/26 <+4> 1 event occupying :15 \n"
              "10:00a Changed -rx (:15)\n"
              "Friday 12/25/26 <+5> 0 events occupying :00 \n"
              "Saturday 12/26/26 <+6> 0 events occupying :00 \n"
              "Sunday 12/27/26 <+7> 2 events occupying :45 (1:30 free) 33% full\n"
              " 9:00a Daily -r (:30)\n"
              " 9:30a FREE (1:30)\n"
              "11:00a Changed -rx (:15)\n");
}

// One event's occurrence moved to a day not yet made gives that day the other events'
// occurrences, each once, and not one another event cancels there; the store saves a data
// file that loads.
TEST_F(RuleMapTest, AChangeOnANewDayGivesTheOtherEventsTheirOccurrencesThere) {
    // A falls on Mondays, so only its moved occurrence can bring it to Wednesday 30 December. B is
    // excluded on that day and C is not.
    std::vector<std::string> lines =
        Event({"UID:a", "DTSTART:20261221T090000", "SUMMARY:A", "RRULE:FREQ=WEEKLY"});
    for (const auto& event :
         {Event({"UID:a", "RECURRENCE-ID:20261228T090000", "DTSTART:20261230T100000",
                 "SUMMARY:A moved"}),
          Event({"UID:b", "DTSTART:20261221T080000", "SUMMARY:B", "RRULE:FREQ=DAILY",
                 "EXDATE:20261230T080000"}),
          Event({"UID:c", "DTSTART:20261221T070000", "SUMMARY:C", "RRULE:FREQ=DAILY"})})
        lines.insert(lines.end(), event.begin(), event.end());
    ImportPlan plan = Plan(Calendar(lines));
    Status status = 0;
    ConnectEngine();
    InitialiseStore(status);
    ASSERT_EQ(ApplyPlan(plan, status), 1);
    // Checked before ListTitles, which could make the day itself and so hide what ApplyPlan left
    // behind.
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    const std::vector<std::string> wednesday = ListTitles(DateToDayNumber(12, 30, 2026));
    // C at 7:00 comes before the moved A at 10:00. A second C, or any B, would fail here.
    EXPECT_EQ(wednesday, (std::vector<std::string>{"C", "A moved"}));
    StampHeader();
    const std::vector<std::uint8_t> image = DataFileImage();
    // The image is loaded into a newly initialised store, so nothing left from the one that
    // produced it can help the load succeed.
    ResetStore();
    InitialiseStore(status);
    EXPECT_EQ(LoadDataImage(image, false, status), 1);
    ResetStore();
}

// The scheduler's rule, written as an iCalendar rule from its first occurrence on, gives the
// scheduler's days over eight years, or is said to have no iCalendar rule like it.
TEST_F(RuleMapTest, ExportedRulesGiveTheSchedulersDays) {
    auto day = [](int month, int dayOfMonth, int year) {
        return DateToDayNumber(month, dayOfMonth, year);
    };
    // Bits run in groups of seven, one group for each week of the month, with Sunday as 0 within a
    // group: the second Tuesday is 7 + 2, the fourth Thursday 21 + 4.
    const std::uint32_t secondTuesday = Bit32(7 + 2);
    const std::uint32_t fourthThursday = Bit32(21 + 4);
    // In the weekday masks bit 0 is Sunday, so 0x3E is Monday to Friday, 0x2A is Monday, Wednesday
    // and Friday, and 0x41 is Sunday and Saturday. Days of the month count from bit 0 for the 1st,
    // so Bit32(14) is the 15th.
    const struct Case {
        const char* name;
        RuleFields rule;
        bool maps = true;
    } cases[] = {
        {"every 3 days", {EveryNDays, 0, 3, 0, day(12, 21, 2026), 0}},
        {"work days, until a day", {Weekly, 0x3E, 1, 0, day(12, 21, 2026), day(6, 30, 2027)}},
        {"every 2 weeks from a Wednesday", {Weekly, 0x2A, 2, 0, day(12, 23, 2026), 0}},
        {"every 3 weeks from a Thursday", {Weekly, 0x41, 3, 0, day(12, 24, 2026), 0}},
        {"the 15th every 2 months from the 3rd", {Monthly, 0, 2, Bit32(14), day(1, 3, 2027), 0}},
        {"the 1st and 10th every 3 months from the 20th",
         {Monthly, 0, 3, Bit32(0) | Bit32(9), day(1, 20, 2027), 0}},
        {"the 31st", {Monthly, 0, 1, Bit32(30), day(12, 21, 2026), 0}},
        {"2nd Tuesday and last Friday",
         {Monthly, 0x20, 1, kByWeekdays | secondTuesday, day(12, 21, 2026), 0}},  // Fridays
        {"4th Thursday every 2 months from a 1st",
         {Monthly, 0, 2, kByWeekdays | fourthThursday, day(2, 1, 2027), 0}},
        {"every 2 years from a leap day", {Annually, 0, 2, 0, day(2, 29, 2028), 0}},
        {"yearly", {Annually, 0, 1, 0, day(12, 25, 2026), 0}},
        {"the 5th and 25th every 2 months from the 15th",
         {Monthly, 0, 2, Bit32(4) | Bit32(24), day(1, 15, 2027), 0},
         false},
        {"2nd Tuesday every 2 months from the 10th",
         {Monthly, 0, 2, kByWeekdays | secondTuesday, day(1, 10, 2027), 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset at the top of the loop, because a case without an iCalendar rule leaves through
        // `continue` with its store still filled. The reset after the loop clears the last case.
        ResetStore();
        Status status = 0;
        ConnectEngine();
        InitialiseStore(status);
        ImportPlan plan;
        // The plan is built by hand from the scheduler's own fields, so the days do not depend on
        // how the import maps rules.
        plan.objects.emplace_back();
        plan.objects[0].uid = "r";
        plan.objects[0].recurring = std::make_unique<RecurringImport>(
            RecurringImport{AllDayValues("Rule"), c.rule, c.rule.firstDay, {}, {}, {}});
        plan.outcomes.resize(1);
        ASSERT_EQ(ApplyPlan(plan, status), 1);
        const Handle task = LinkItem(LinkNext(TaskChain));
        const DayNumber last = static_cast<DayNumber>(c.rule.firstDay + 8 * 366);
        std::set<DayNumber> days;
        for (DayNumber d = c.rule.firstDay; d <= last; ++d) {
            // Asks the scheduler's rule directly, without making a schedule for each day as
            // ScheduledDays does.
            if (OccursOn(task, d)) days.insert(d);
        }
        ASSERT_FALSE(days.empty());
        // The first occurrence can be later than the rule's first day: the 31st, from 21 December
        // 2026, begins on 31 December. An iCalendar rule is expanded from its DTSTART, so it has
        // to start on a real occurrence.
        const DayNumber start = *days.begin();
        std::optional<icalrecurrencetype> rule = RecurrenceOf(c.rule, start);
        // Rules marked as not mapping must yield no rule at all, not one that is nearly right.
        ASSERT_EQ(rule.has_value(), c.maps);
        if (!rule) continue;
        if (c.rule.lastDay != 0) {
            // As the export writes it: the last day at the time of the occurrences.
            const CalendarDate end = DayNumberToDate(c.rule.lastDay);
            rule->until = icaltime_null_time();
            rule->until.year = end.year;
            rule->until.month = end.month;
            rule->until.day = end.day;
            // Matches the T090000 of the start below. UNTIL is inclusive, so the occurrence on the
            // last day still counts; at midnight, the one on Wednesday 30 June 2027 would be lost.
            rule->until.hour = 9;
        }
        const CalendarDate first = DayNumberToDate(start);
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02dT090000", first.year, first.month, first.day);
        // The `_r` form returns a buffer the caller owns. It is freed only after the comparison,
        // whose failure message also prints it.
        char* ruleText = icalrecurrencetype_as_string_r(&*rule);
        EXPECT_EQ(LibraryOccurrences(ruleText, text, last), days) << ruleText;
        icalmemory_free_buffer(ruleText);
    }
    ResetStore();
}

// Over the coming year, or over its first year when it begins later.
TEST_F(RuleMapTest, OtherRulesAreExpandedOverAYear) {
    // The extra date, Thursday 24 December, lies outside its weekly Monday rule. The 1000-day rule
    // has a single occurrence within the year.
    const RuleCase cases[] = {
        {"5th Friday", "20270129T090000", "FREQ=MONTHLY;BYDAY=5FR"},
        {"last day of the month", "20261231T090000", "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"last work day of the month", "20261231T090000",
         "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {"every other day on Mondays", "20261221T090000", "FREQ=DAILY;INTERVAL=2;BYDAY=MO"},
        {"every 1000 days", "20261221T090000", "FREQ=DAILY;INTERVAL=1000"},
        {"yearly in other months", "20270321T090000", "FREQ=YEARLY;BYMONTH=3,6"},
        {"with an extra date", "20261221T090000", "FREQ=WEEKLY", {"RDATE:20261224T090000"}},
        {"begun long ago", "19900105T090000", "FREQ=MONTHLY;BYMONTHDAY=5,-5"},
        {"begun in two years", "20290105T090000", "FREQ=MONTHLY;BYMONTHDAY=5,-5"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImportPlan plan = PlanOf(c);
        EXPECT_TRUE(Recurrings(plan).empty());
        const std::string start(c.start);
        // The window opens at the later of today and the start: today for the rule begun in 1990,
        // 5 January 2029 for the one begun in two years. The substrings pick month, day and year
        // out of the YYYYMMDD start.
        const DayNumber first = std::max(
            today, DateToDayNumber(std::stoi(start.substr(4, 2)), std::stoi(start.substr(6, 2)),
                                   std::stoi(start.substr(0, 4))));
        std::set<DayNumber> expected;
        // The library is given the original start, so a rule begun in 1990 also yields its past
        // days, which are dropped here.
        for (DayNumber d : LibraryOccurrences(c.rule, c.start, static_cast<DayNumber>(first + 365)))
            if (d >= first) expected.insert(d);
        // LibraryOccurrences is passed only the rule, so the RDATE is added by hand. The date is
        // fixed to the one case that has `more`; another such case would need its own.
        if (!c.more.empty()) expected.insert(DateToDayNumber(12, 24, 2026));
        std::set<DayNumber> days;
        for (const OneTimeImport& oneTime : OneTimes(plan)) {
            days.insert(oneTime.day);
            EXPECT_EQ(oneTime.values.begin, At(9, 0));
        }
        EXPECT_EQ(days, expected);
        // Reached by the 1000-day rule, whose outcome must use the singular wording. A position of
        // 0 means the text begins with it.
        if (expected.size() == 1) {
            EXPECT_EQ(plan.outcomes.at(0).text.find("as 1 one-time event on "), 0u)
                << plan.outcomes[0].text;
        }
    }
}

}  // namespace
}  // namespace ov::test
