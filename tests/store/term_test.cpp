/*
 * Covers the days of the store, called terms: their order, how a new day is filled, and which days
 * a purge may drop. Days from Today on can be rebuilt from the tasks, so the store keeps only
 * those that hold something more or are on screen. Making a term also purges, which is why the
 * fixture shows every day by default and the purge tests switch that off just before they need it.
 * The store check still runs after each test.
 */
#include "store/term.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"
#include "tests/store/store_fixture.h"
#include "tests/support/row_name.h"

namespace ov::test {
namespace {

using TermTest = StoreTest;
using TermDeathTest = StoreTest;

TEST_F(TermTest, TermsStayInDayOrder) {
    for (int day : {300, 100, 200, 1500, 1200})
        ASSERT_NE(CreateTerm(static_cast<DayNumber>(day), status), 0);
    EXPECT_EQ(TermDays(), (std::vector<DayNumber>{100, 200, 300, 1200, 1500}));
    EXPECT_EQ(TermCount(), 5u);
    EXPECT_EQ(FindTerm(250), 0);
    // Day 200 is found and not made again, so the number of terms stays at five.
    EXPECT_EQ(TermDay(FindOrCreateTerm(200, status)), 200);
    EXPECT_EQ(TermCount(), 5u);
}

// The views can show days past the last one (a window beside 31 December 2068); such a day
// gets no term, since a saved one would make the data file unreadable.
TEST_F(TermTest, NoDayPastTheLastGetsATerm) {
    ASSERT_NE(FindOrCreateTerm(kLastDay, status), 0);
    EXPECT_EQ(FindOrCreateTerm(kLastDay + 1, status), 0);
    EXPECT_EQ(CreateTerm(65535, status), 0);
    // Refusing such a day is not an error: the caller gets 0, with the status clear and no message
    // shown.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(TermDays(), std::vector<DayNumber>{kLastDay});
}

TEST_F(TermTest, NewDayFromTodayOnGetsItsOccurrencesAndSelectsTheFirst) {
    Handle task = NewTask("Walk");
    SetDayFiller(FillWithEveryTask);
    for (DayNumber day : {kToday, DayNumber(kToday + 5)}) {
        LocalRef term = FindOrCreateTerm(day, status);
        ASSERT_NE(term, 0);
        EXPECT_EQ(TermEntryCount(term), 1);
        EXPECT_EQ(TermOccurrenceCount(term), 1);
        EXPECT_EQ(TermSelectedEntry(term), FindEntryOfActivity(task, TermEntries(term)));
    }
    // The filler is still installed, yet a day before Today stays empty, since the past is not
    // made up afterwards.
    LocalRef past = FindOrCreateTerm(kToday - 1, status);
    EXPECT_EQ(TermEntryCount(past), 0);
    EXPECT_EQ(TermSelectedEntry(past), 0);
}

// The rows together give the rule: a day on screen stays, and an empty one otherwise goes. A day
// with entries stays if it is past, has a change count or holds a one-off.
struct PurgeCase {
    const char* name;
    int dayFromToday;
    bool oneOff;  // else only occurrences
    bool withEntries;
    std::uint16_t changeCount;
    bool shown;
    bool kept;
};

const PurgeCase kPurgeCases[] = {
    {"future occurrences only", 3, false, true, 0, false, false},
    {"today occurrences only", 0, false, true, 0, false, false},
    {"future empty", 3, false, false, 0, false, false},
    {"past empty", -3, false, false, 0, false, false},
    {"juggled into", 3, false, true, 1, false, true},
    {"juggled into but empty", 3, false, false, 1, false, false},
    {"today with a one-off", 0, true, true, 0, false, true},
    {"past occurrences are history", -3, false, true, 0, false, true},
    {"shown empty day", 3, false, false, 0, true, true},
};

class PurgeTest : public StoreTest, public testing::WithParamInterface<PurgeCase> {};

TEST_P(PurgeTest, DropsOnlyWhatCanBeRebuilt) {
    const PurgeCase& c = GetParam();
    const auto day = static_cast<DayNumber>(kToday + c.dayFromToday);
    Handle task = NewTask("Walk");
    // Everything is built while all days count as shown, so that no purge can drop the day before
    // the case is complete.
    LocalRef term = CreateTerm(day, status);
    if (c.withEntries) {
        if (c.oneOff) NewOneOff("Dentist", day);
        PlaceEntry(task, day);
    }
    SetTermChangeCount(term, c.changeCount);
    views.everyDayShown = false;
    views.shown = c.shown ? std::set<DayNumber>{day} : std::set<DayNumber>{};
    // The purge reports 1 whether it dropped the day or kept it, so the next line looks for the
    // term itself.
    EXPECT_EQ(PurgeTerms(), 1);
    EXPECT_EQ(FindTerm(day) != 0, c.kept);
    views.everyDayShown = true;
}

INSTANTIATE_TEST_SUITE_P(Rows, PurgeTest, testing::ValuesIn(kPurgeCases), NamedRow());

// The purge looks only at days that changed since the last one; a day kept because it was
// shown, and a past day the clock moved back before, must still be seen.
TEST_F(TermTest, PurgeSeesDaysThatBecameDroppableSinceTheLastOne) {
    Handle task = NewTask("Walk");
    const DayNumber shown = kToday + 3;
    const DayNumber history = kToday - 3;
    CreateTerm(shown, status);
    PlaceEntry(task, history);
    views.everyDayShown = false;
    views.shown = {shown};
    PurgeTerms();
    EXPECT_NE(FindTerm(shown), 0);
    EXPECT_NE(FindTerm(history), 0);
    views.shown = {};
    // With Today moved back from 1000 to 995, day 997 lies in the future. Its lone occurrence is
    // then no longer history, and the day can be dropped.
    Today = kToday - 5;
    PurgeTerms();
    EXPECT_EQ(FindTerm(shown), 0);
    EXPECT_EQ(FindTerm(history), 0);
    EXPECT_EQ(TermCount(), 0u);
    views.everyDayShown = true;
}

TEST_F(TermTest, DroppedDayIsRebuiltWithTheSameOccurrences) {
    NewTask("Walk");
    NewTask("Budget");
    SetDayFiller(FillWithEveryTask);
    const DayNumber day = kToday + 2;
    // Keeps the titles as strings, because the term and its entries are gone once the day is
    // dropped.
    const auto titles = ListTitles(TermEntries(FindOrCreateTerm(day, status)));
    views.everyDayShown = false;
    // Making any other day triggers the purge that drops day 1002.
    CreateTerm(kToday + 9, status);
    EXPECT_EQ(FindTerm(day), 0);
    EXPECT_EQ(ListTitles(TermEntries(FindOrCreateTerm(day, status))), titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"Budget", "Walk"}));
}

TEST_F(TermTest, FailedFillingLeavesNoHalfMadeDay) {
    NewTask("Walk");
    NewTask("Budget");
    SetDayFiller(FillWithEveryTask);
    const std::size_t live = LiveBlockCount(HeapKind::Either);
    // The first entry is already in the day when the second fails, so CreateTerm has to free the
    // entry, the head, the record and the link to get back to the earlier block count.
    FailNthAllocation(HeapKind::Either, 5);  // link, record, entry head, first entry, second
    EXPECT_EQ(CreateTerm(kToday + 1, status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(TermCount(), 0u);
    EXPECT_EQ(LiveBlockCount(HeapKind::Either), live);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "*** Insufficient Memory ***\n\nCouldn't add new schedule. (04)"});
}

TEST_F(TermTest, DayQueries) {
    // With no entries anywhere the answer is Today. Later the empty day 500 is passed over in
    // favour of 700.
    EXPECT_EQ(FirstDayWithEntries(), kToday);
    CreateTerm(500, status);
    LocalRef term = CreateTerm(700, status);
    // A day without entries does not count as completed.
    EXPECT_EQ(AllEntriesCompleted(term), 0);
    Handle done = NewOneOff("Done", 700);
    EXPECT_EQ(FirstDayWithEntries(), 700);
    EXPECT_EQ(AllEntriesCompleted(term), 0);
    WithRecord(done, [](std::uint8_t* r) { SetFlags(r, Completed); });
    EXPECT_EQ(AllEntriesCompleted(term), 1);
    EXPECT_EQ(OnlyOccurrences(term), 0);
    EXPECT_EQ(OnlyOccurrences(0), 0);
    EXPECT_EQ(CountOccurrences(TermEntries(term)), 0u);
    Handle task = NewTask("Walk");
    PlaceEntry(task, 700);
    EXPECT_EQ(CountOccurrences(TermEntries(term)), 1u);
    EXPECT_EQ(AllEntriesCompleted(term), 0);
    // The one-off was placed first, so the occurrence is the second link after the head.
    EXPECT_EQ(FindOccurrenceEntry(task, 700, status), LinkNext(LinkNext(TermEntries(term))));
    EXPECT_EQ(FindOccurrenceEntry(task, 0, status), 0);
    EXPECT_EQ(AdjustOccurrenceCount(700, -1), 0);
    // Puts the count back to 1, matching the one occurrence in the day, before the store check
    // after the test.
    AdjustOccurrenceCount(700, 1);
}

TEST_F(TermDeathTest, LookupsAndCountsCheckTheirDay) {
    EXPECT_INTERNAL_ERROR(FindTerm(0), "TERM136");
    EXPECT_INTERNAL_ERROR(AdjustOccurrenceCount(1234, 1), "BETA252");
    LocalRef early = CreateTerm(100, status);
    CreateTerm(200, status);
    // Two terms now share day 200, which shows that the order must be strictly rising. The damage
    // is made in the parent, so the day is set back afterwards.
    SetTermDay(early, 200);
    EXPECT_INTERNAL_ERROR(ValidateTermChainOrder(), "TERM212");
    SetTermDay(early, 100);
    // Saved and put back because the child process only inherits the empty chain head; the parent
    // still needs the real one for the final check and clean-up.
    const LocalRef chain = TermChain;
    TermChain = 0;
    EXPECT_INTERNAL_ERROR(CreateTerm(300, status), "TERM30");
    TermChain = chain;
}

}  // namespace
}  // namespace ov::test
