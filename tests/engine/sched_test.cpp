/*
 * Checks how the engine orders and times the entries of a day: retiming, placement, swapping,
 * removal and moving between days. The tables describe a day as appended entries; the test bodies
 * build it, call the engine and compare positions and begins. A begin is a signed minute, where a
 * minus sign marks one that is past or does not fit, and 0 in a table is a begin not set yet.
 * Today is kMonday at 12:00, so a row's day offset decides whether the current minute matters.
 */
#include "engine/sched.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "store/records.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/engine/fixture.h"
#include "tests/support/row_name.h"

namespace ov {
namespace {

using test::ActivitySpec;
using test::At;
using test::kMonday;

constexpr std::uint8_t kDone = Completed;
constexpr std::uint8_t kFixed = FixedTime;

using SchedTest = test::EngineTest;

struct Appended {
    ActivitySpec spec;
    int begin;
};

struct RetimeCase {
    const char* name;
    int dayOffset;  // from Today
    std::vector<Appended> day;
    std::vector<int> begins;
};

// Where F ends at 19:00, too late for G, G gets its latest begin, 12:00 less 60 minutes, marked.
// Without a latest end the limit is minute 1801, 6:00 the next morning, which gives -(1801 - 60)
// for a 60 minute float. A 700 minute float due to end by 10:00 would need 601 - 700, which is
// below zero; it is held at minute 1 and marked, hence -1. The completed event appended as -At(8,
// 0) shows that an old mark is taken off again.
const RetimeCase kRetimeCases[] = {
    {"future floats follow each other",
     1,
     {{{"A", 0, 60, At(9, 0), At(20, 0)}, 0}, {{"B", 0, 30, At(9, 0), At(20, 0)}, 0}},
     {At(9, 0), At(10, 0)}},
    {"today floats no earlier than the current minute",
     0,
     {{{"A", 0, 60, At(9, 0), At(20, 0)}, 0}},
     {At(12, 0)}},
    {"today's past fixed event is marked, a completed one is not",
     0,
     {{{"F", At(9, 0), 30, 0, 0, kFixed}, 0}, {{"C", 0, 30, 0, 0, kDone}, At(10, 0)}},
     {-At(9, 0), At(10, 0)}},
    {"past day marks everything unfinished",
     -1,
     {{{"C", 0, 30, 0, 0, kDone}, -At(8, 0)},
      {{"F", At(9, 0), 30, 0, 0, kFixed}, 0},
      {{"G", 0, 30, At(9, 0), At(20, 0)}, 0}},
     {At(8, 0), -At(9, 0), -(At(20, 0) - 30)}},
    {"completed event overlapping its predecessor is marked",
     1,
     {{{"F", At(9, 0), 60, 0, 0, kFixed}, 0}, {{"C", 0, 30, 0, 0, kDone}, At(9, 30)}},
     {At(9, 0), -At(9, 30)}},
    {"float that cannot end in time sits at its latest begin, marked",
     1,
     {{{"F", At(9, 0), 600, 0, 0, kFixed}, 0}, {{"G", 0, 60, At(9, 0), At(12, 0)}, 0}},
     {At(9, 0), -At(11, 0)}},
    {"no latest end means 06:00 the next morning",
     1,
     {{{"F", At(20, 0), 600, 0, 0, kFixed}, 0}, {{"G", 0, 60, 0, 0}, 0}},
     {At(20, 0), -(1801 - 60)}},
    {"float longer than the time before its latest end is marked at midnight",
     1,
     {{{"G", 0, 700, 0, At(10, 0)}, 0}},
     {-1}},
    {"preferred begin wins over earliest",
     1,
     {{{"G", At(14, 0), 60, At(9, 0), At(20, 0)}, 0}},
     {At(14, 0)}},
    {"fixed without preferred begin takes its earliest, clamped",
     0,
     {{{"F", 0, 30, At(9, 0), At(20, 0), kFixed}, 0}},
     {At(12, 0)}},
};

class RetimeTest : public SchedTest, public testing::WithParamInterface<RetimeCase> {};

TEST_P(RetimeTest, GivesEveryBeginFromOrderAndConstraints) {
    const RetimeCase& c = GetParam();
    DayNumber day = static_cast<DayNumber>(kMonday + c.dayOffset);
    for (const Appended& a : c.day) {
        test::EngineTest::Append(a.spec, day, static_cast<MinuteOfDay>(a.begin));
    }
    EXPECT_EQ(RetimeDay(TermEntries(Term(day))), 1);
    EXPECT_EQ(Begins(day), c.begins);
}

INSTANTIATE_TEST_SUITE_P(Rows, RetimeTest, testing::ValuesIn(kRetimeCases), test::NamedRow());

TEST_F(SchedTest, RetimeRepaintsOnlyChangedEntriesAndAllocatesNothing) {
    DayNumber day = kMonday + 1;
    Append({"A", 0, 60, At(9, 0), At(20, 0)}, day, At(9, 0));
    // A is already right at 9:00; B overlaps it and has to move to 10:00, the one change that
    // calls for a repaint.
    LocalRef moved = Append({"B", 0, 30, At(9, 0), At(20, 0)}, day, At(9, 0));
    LocalRef chain = TermEntries(Term(day));
    views.repaints.clear();
    ResetAllocationCount();
    // The next allocation on either heap is set to fail. If RetimeDay allocated, it would use up
    // the failure and the AllocLocal below would succeed.
    FailNthAllocation(HeapKind::Either, 1);
    RetimeDay(chain);
    Status status = 0;
    EXPECT_EQ(AllocLocal(status, 2), 0) << "RetimeDay used up the armed failure";
    EXPECT_EQ(status, 1);
    ClearAllocationFaults();
    EXPECT_EQ(AllocationCount(), 0u);
    ASSERT_EQ(views.repaints.size(), 1u);
    EXPECT_EQ(views.repaints[0], std::make_pair(EntryActivity(moved), day));
}

struct PlaceCase {
    const char* name;
    int dayOffset;
    std::vector<Appended> day;
    ActivitySpec placed;
    int position;  // index of the placed entry among the day's entries
    int begin;
};

// A fixed event goes before one with the same begin: F at 10:00 lands ahead of B. The floating G
// needs 60 minutes, but the gap from 10:00 to 10:30 holds 30, so it follows B at 11:30. With its
// latest end of 10:00 past at noon, G goes last at 10:00 less 30 minutes, marked. In the row
// without a usable begin, a latest end of 60 less a length of 60 leaves 0, so the begin is held at
// minute 1 and marked.
const PlaceCase kPlaceCases[] = {
    {"empty day", 1, {}, {"G", 0, 30, At(9, 0), At(20, 0)}, 0, At(9, 0)},
    {"fixed goes into begin order",
     1,
     {{{"A", At(9, 0), 30, 0, 0, kFixed}, 0},
      {{"B", At(10, 0), 30, 0, 0, kFixed}, 0},
      {{"C", At(11, 0), 30, 0, 0, kFixed}, 0}},
     {"F", At(10, 0), 30, 0, 0, kFixed},
     1,
     At(10, 0)},
    {"preferred begin between neighbours",
     1,
     {{{"A", At(11, 0), 60, 0, 0, kFixed}, 0}, {{"B", At(15, 0), 60, 0, 0, kFixed}, 0}},
     {"P", At(14, 0), 60, At(8, 0), At(20, 0)},
     1,
     At(14, 0)},
    {"floating goes into the first gap that holds it",
     1,
     {{{"A", At(9, 0), 60, 0, 0, kFixed}, 0}, {{"B", At(10, 30), 60, 0, 0, kFixed}, 0}},
     {"G", 0, 60, At(9, 0), At(20, 0)},
     2,
     At(11, 30)},
    {"no latest end: first position",
     1,
     {{{"A", At(9, 0), 60, 0, 0, kFixed}, 0}},
     {"G", 0, 30, At(10, 0), 0},
     0,
     At(10, 0)},
    {"today, latest end already past: last and marked",
     0,
     {{{"A", At(8, 0), 60, 0, 0, kFixed}, 0}},
     {"G", 0, 30, At(9, 0), At(10, 0)},
     1,
     -At(9, 30)},
    {"no usable begin anywhere does not end the program", 1, {}, {"P", 5, 60, 0, 60}, 0, -1},
    // Placed already completed, an event has no begin to keep yet: it gets the open one's.
    {"completed without a begin goes by its fixed time",
     1,
     {{{"A", At(9, 0), 60, 0, 0, kFixed}, 0}},
     {"C", At(18, 0), 60, 0, 0, kFixed | kDone},
     1,
     At(18, 0)},
    {"completed without a begin on a past day takes its earliest, unmarked",
     -1,
     {},
     {"C", 0, 30, At(9, 0), At(20, 0), kDone},
     0,
     At(9, 0)},
};

class PlacementTest : public SchedTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(PlacementTest, ChoosesThePositionByTheKindOfEvent) {
    const PlaceCase& c = GetParam();
    DayNumber day = static_cast<DayNumber>(kMonday + c.dayOffset);
    for (const Appended& a : c.day)
        Append(a.spec, day, static_cast<MinuteOfDay>(a.begin));
    // Gives the appended entries real begins for the placement to compare with. An empty day is
    // left out, as nothing has made its term yet and RetimeDay rejects a chain of 0.
    if (!c.day.empty()) RetimeDay(TermEntries(Term(day)));
    LocalRef entry = Place(c.placed, day);
    std::vector<LocalRef> entries = Entries(day);
    ASSERT_EQ(entries.size(), c.day.size() + 1);
    EXPECT_EQ(entries[static_cast<std::size_t>(c.position)], entry);
    EXPECT_EQ(EntryBegin(entry), c.begin);
    EXPECT_EQ(TermSelectedEntry(Term(day)), entry);
    EXPECT_EQ(TermEntryCount(Term(day)), entries.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, PlacementTest, testing::ValuesIn(kPlaceCases), test::NamedRow());

TEST_F(SchedTest, AHintKeepsAnEventAfterTheEntryItNames) {
    DayNumber day = kMonday + 1;
    LocalRef first = Place({"A", At(9, 0), 60, 0, 0, kFixed}, day);
    Place({"B", At(13, 0), 60, 0, 0, kFixed}, day);
    LocalRef floating = Place({"G", 0, 30, At(8, 0), At(20, 0)}, day);
    ASSERT_EQ(Entries(day).front(), floating);  // 8:00 fits before A
    RemoveEntry(floating);
    // The links of a removed entry serve PlaceEntry as a hint to the wanted predecessor. The event
    // then starts when A ends, at 10:00, though 8:00 is still free.
    SetLinkPrevious(floating, first);
    SetLinkNext(floating, LinkNext(first));
    Status status = 0;
    ASSERT_EQ(PlaceEntry(floating, day, status), 1);
    EXPECT_EQ(Entries(day)[1], floating);
    EXPECT_EQ(EntryBegin(floating), At(10, 0));

    // A hint into another day is ignored.
    LocalRef elsewhere = Place({"X", At(9, 0), 60, 0, 0, kFixed}, kMonday + 2);
    RemoveEntry(floating);
    // The entry named here is on the following day, so placement falls back to the gap at 8:00.
    SetLinkPrevious(floating, elsewhere);
    ASSERT_EQ(PlaceEntry(floating, day, status), 1);
    EXPECT_EQ(Entries(day).front(), floating);
}

TEST_F(SchedTest, RemovingTheSelectedEntryHandsTheSelectionOn) {
    DayNumber day = kMonday + 1;
    views.shown.insert(day);
    LocalRef a = Place({"A", At(9, 0), 30, 0, 0, kFixed}, day);
    LocalRef b = Place({"B", At(10, 0), 30, 0, 0, kFixed}, day);
    LocalRef term = Term(day);
    SetTermSelectedEntry(term, a);
    // RemoveEntry unlinks the entry and returns it without freeing it, so the test frees both
    // entries and their activities at the end.
    EXPECT_EQ(RemoveEntry(a), a);
    EXPECT_EQ(TermSelectedEntry(term), b);
    EXPECT_EQ(views.repaints.back(), std::make_pair(EntryActivity(a), day));
    RemoveEntry(b);
    EXPECT_EQ(TermSelectedEntry(term), 0);
    EXPECT_EQ(TermEntryCount(term), 0);
    for (LocalRef removed : {a, b}) {
        FreeActivity(EntryActivity(removed));
        FreeLocal(removed);
    }
}

struct SwapCase {
    const char* name;
    Appended first;
    Appended second;
    // What SwapAdjacentEntries returns: 1 when it has adjusted the begins itself, 0 when the day
    // still needs a retime.
    int quick;
    std::vector<int> beginsAfterRetime;  // in the new order
};

// H runs from 9:30 to 10:30, so F behind it keeps its 9:00 and is marked. Of the two floats, Y
// takes over the begin at 9:00 and X follows once Y's 30 minutes are over, at 9:30, written as
// At(10, 0) - 30.
const SwapCase kSwapCases[] = {
    {"fixed moved later keeps its begin",
     {{"F", At(9, 0), 60, 0, 0, kFixed}, 0},
     {{"G", 0, 30, At(8, 0), At(20, 0)}, 0},
     0,
     {At(8, 0), At(9, 0)}},
    {"float moved before a fixed event makes it overlap",
     {{"F", At(9, 0), 60, 0, 0, kFixed}, 0},
     {{"H", 0, 60, At(9, 30), At(20, 0)}, 0},
     0,
     {At(9, 30), -At(9, 0)}},
    {"two floats are adjusted at once",
     {{"X", At(9, 0), 60, At(9, 0), At(20, 0)}, 0},
     {{"Y", At(10, 0), 30, At(9, 0), At(20, 0)}, 0},
     1,
     {At(9, 0), At(10, 0) - 30}},
};

class SwapTest : public SchedTest, public testing::WithParamInterface<SwapCase> {};

TEST_P(SwapTest, ChangesOnlyTheOrderOfNeighbours) {
    const SwapCase& c = GetParam();
    DayNumber day = kMonday + 1;
    LocalRef x = Append(c.first.spec, day, 0);
    LocalRef y = Append(c.second.spec, day, 0);
    RetimeDay(TermEntries(Term(day)));
    EXPECT_EQ(SwapAdjacentEntries(x, y), c.quick);
    EXPECT_EQ(Entries(day), (std::vector<LocalRef>{y, x}));
    // No retime on this path: the begins have to be right as the swap left them.
    if (c.quick == 1) {
        EXPECT_EQ(Begins(day), c.beginsAfterRetime);
    } else {
        RetimeDay(TermEntries(Term(day)));
        EXPECT_EQ(Begins(day), c.beginsAfterRetime);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SwapTest, testing::ValuesIn(kSwapCases), test::NamedRow());

TEST_F(SchedTest, MovingAnOccurrenceLeavesAnExceptionBehind) {
    DayNumber from = kMonday + 1;
    DayNumber to = kMonday + 3;
    Handle task = MakeTask({"Walk", 0, 30, At(9, 0), At(20, 0)}, {});
    Status status = 0;
    // DayEntryChain makes the day if it is missing, with the task's occurrence already on it.
    LocalRef chain = DayEntryChain(from, status);
    LocalRef entry = LinkNext(chain);
    ASSERT_EQ(EntryActivity(entry), task);
    EXPECT_EQ(MoveEntryToDay(entry, to, status), to);
    EXPECT_EQ(status, 0);

    // The entry is the same link, but it now refers to a new exception record, because the task's
    // own record serves its other days.
    Handle exception = EntryActivity(entry);
    EXPECT_NE(exception, task);
    EXPECT_EQ(ActivityFlags(exception) & Exception, Exception);
    EXPECT_NE(FindException(task, from), 0);
    EXPECT_EQ(TermChangeCount(Term(to)), 1);
    // The target day keeps its own occurrence of the task next to the moved one.
    EXPECT_EQ(Activities(to), (std::vector<Handle>{task, exception}));
    EXPECT_EQ(Activities(from), std::vector<Handle>{});
    EXPECT_EQ(TermOccurrenceCount(Term(from)), 0);
    EXPECT_EQ(views.repaints.back(), std::make_pair(Handle{0}, to));

    // The old day is dropped as empty and made anew without the occurrence.
    DayEntryChain(kMonday + 5, status);
    EXPECT_EQ(Term(from), 0);
    // The exception recorded for this date keeps the occurrence from coming back when the day is
    // rebuilt.
    DayEntryChain(from, status);
    EXPECT_EQ(Activities(from), std::vector<Handle>{});
}

TEST_F(SchedTest, AMoveThatRunsOutOfMemoryLeavesTheEventOnItsDay) {
    DayNumber from = kMonday + 1;
    LocalRef entry = Place({"A", 0, 30, At(9, 0), At(20, 0)}, from);
    Status status = 0;
    // The target day has no term yet, so the move has to allocate; failing there must leave the
    // entry and the count of the old day as they were.
    FailNthAllocation(HeapKind::Either, 1);
    EXPECT_EQ(MoveEntryToDay(entry, kMonday + 4, status), 0);
    ClearAllocationFaults();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Entries(from), std::vector<LocalRef>{entry});
    EXPECT_EQ(TermEntryCount(Term(from)), 1);
    EXPECT_EQ(ui.Texts().back(), "*** Insufficient Memory ***\n\nCouldn't add new schedule. (01)");
}

using SchedDeathTest = SchedTest;

TEST_F(SchedDeathTest, BrokenCallsAreInternalErrors) {
    // With no interface installed, the error text is matched on the stderr of the child process
    // that EXPECT_EXIT starts. What a broken call does stays in that child, so the three calls
    // start from the same store and the loose entry is still here to be freed.
    InstallUserInterface(nullptr);
    Status status = 0;
    LocalRef loose = AllocLocal(status, kLongLink);
    SetEntryActivity(loose, MakeActivity({}, kMonday));
    EXPECT_EXIT(PlaceEntry(loose, 0, status), testing::ExitedWithCode(0), "207-SCHED362");
    EXPECT_EXIT(RemoveEntry(loose), testing::ExitedWithCode(0), "207-SCHED502");
    EXPECT_EXIT(RetimeDay(0), testing::ExitedWithCode(0), "207-SCHED184");
    FreeActivity(EntryActivity(loose));
    FreeLocal(loose);
}

}  // namespace
}  // namespace ov
