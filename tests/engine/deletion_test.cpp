/*
 * Checks what goes and what stays when events are deleted: a one-off with its record, an exception
 * whose day remains cancelled, a single occurrence, and a whole task with its past days and
 * exceptions. The cases build their days with DayEntryChain, which fills a new day from the tasks,
 * and then compare entries, stored counts and the number of activities. Asking for another day can
 * drop an empty one, and some cases use this to have a cancelled day built anew.
 */
#include "engine/deletion.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/xlist.h"
#include "tests/engine/fixture.h"

namespace ov {
namespace {

using test::At;
using test::kMonday;

using DeletionTest = test::EngineTest;

const test::ActivitySpec kWalk{"Walk", 0, 30, At(9, 0), At(20, 0)};

// Creates and fills the day if needed, then returns the entry after the chain's head, or 0 for an
// empty day. This is the task's occurrence as long as no other event comes before it.
LocalRef OccurrenceOn(DayNumber day) {
    Status status = 0;
    return LinkNext(DayEntryChain(day, status));
}

TEST_F(DeletionTest, DeletingAOneOffFreesItAndRetimesItsDay) {
    DayNumber day = kMonday + 1;
    LocalRef first = Place({"A", 0, 60, At(9, 0), At(20, 0)}, day);
    LocalRef second = Place({"B", 0, 30, At(9, 0), At(20, 0)}, day);
    ASSERT_EQ(EntryBegin(second), At(10, 0));
    unsigned activities = ActivityCount;
    DeleteActivityEntry(first);
    EXPECT_EQ(ActivityCount, activities - 1);
    EXPECT_EQ(Entries(day), std::vector<LocalRef>{second});
    // A held 9:00 to 10:00. With it gone, B moves back from 10:00 to the start of its window.
    EXPECT_EQ(EntryBegin(second), At(9, 0));
    EXPECT_EQ(TermEntryCount(Term(day)), 1);
}

TEST_F(DeletionTest, ADeletedExceptionLeavesItsDayCancelled) {
    Handle task = MakeTask(kWalk, {});
    DayNumber day = kMonday + 1;
    Status status = 0;
    LocalRef entry = OccurrenceOn(day);
    ASSERT_NE(ConvertToException(entry, status), 0);
    unsigned activities = ActivityCount;
    DeleteException(entry);
    EXPECT_EQ(ActivityCount, activities - 1);
    LocalRef xentry = FindException(task, day);
    ASSERT_NE(xentry, 0);
    // The exception outlives its entry. A zero in the extra field marks the day as cancelled, and
    // this keeps the rule from filling it.
    EXPECT_EQ(LinkExtra(xentry), 0);
    DayEntryChain(kMonday + 5, status);  // drops the empty day
    EXPECT_EQ(OccurrenceOn(day), 0);
}

TEST_F(DeletionTest, ACancelledOccurrenceIsNotGeneratedAgain) {
    Handle task = MakeTask(kWalk, {});
    DayNumber day = kMonday + 1;
    Status status = 0;
    EXPECT_EQ(CancelOccurrence(OccurrenceOn(day), status), 1);
    EXPECT_EQ(Entries(day), std::vector<LocalRef>{});
    EXPECT_EQ(TermOccurrenceCount(Term(day)), 0);
    EXPECT_NE(FindException(task, day), 0);
    // Asking for a later day lets the emptied one be dropped, so the next line builds it again
    // from the rule and the exception.
    DayEntryChain(kMonday + 5, status);
    EXPECT_EQ(OccurrenceOn(day), 0);
}

// The occurrence is not placed anew: it keeps the place the user gave it.
TEST_F(DeletionTest, ACancellationThatRunsOutOfMemoryLeavesTheDayAsItWas) {
    Handle task = MakeTask(kWalk, {});
    DayNumber day = kMonday + 1;
    LocalRef entry = OccurrenceOn(day);
    // Gives the day a second entry, so that a change of order in the chain would show in the
    // comparison below.
    Place({"Early", At(8, 0), 30, 0, 0, FixedTime}, day);
    const std::vector<LocalRef> before = Entries(day);
    ASSERT_EQ(before.back(), entry);
    // Fails the first and then the second local allocation. After either one the exception must be
    // gone and the same entry must stand in its old place.
    for (unsigned n = 1; n <= 2; ++n) {
        Status status = 0;
        FailNthAllocation(HeapKind::Local, n);
        EXPECT_EQ(CancelOccurrence(entry, status), 0) << n;
        ClearAllocationFaults();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(FindException(task, day), 0);
        EXPECT_EQ(Entries(day), before);
        EXPECT_EQ(TermOccurrenceCount(Term(day)), 1);
    }
}

TEST_F(DeletionTest, DeletingATaskEverywhereLeavesNothingOfIt) {
    Status status = 0;
    std::vector<DayNumber> past{kMonday - 3, kMonday - 2, kMonday - 1};
    Today = past.front();
    Handle task = MakeTask(kWalk, {});
    for (DayNumber day : past) {
        // A day is filled only from today on, so Today steps through the three days to give them
        // occurrences before they become the past.
        Today = day;
        DayEntryChain(day, status);
    }
    Today = kMonday;
    views.shown = {kMonday, kMonday + 1, kMonday + 2};
    for (DayNumber day : views.shown)
        DayEntryChain(day, status);
    ASSERT_NE(CancelOccurrence(OccurrenceOn(kMonday + 2), status), 0);
    LocalRef moved = OccurrenceOn(kMonday + 1);
    // Moving turns Tuesday's occurrence into an exception with its own record, beside Monday's
    // regular occurrence. The entry is still the same link and can be passed on below.
    MoveEntryToDay(moved, kMonday, status);
    unsigned activities = ActivityCount;
    std::uint16_t tasks = TaskCount();

    DeleteTaskEverywhere(moved);
    // The task's record and that of the moved exception. The cancelled Wednesday has no record to
    // free.
    EXPECT_EQ(ActivityCount, activities - 2);
    EXPECT_EQ(TaskCount(), tasks - 1);
    EXPECT_EQ(FindTaskLink(task), 0);
    for (DayNumber day : past)
        EXPECT_EQ(Entries(day), std::vector<LocalRef>{});
    for (DayNumber day : views.shown) {
        EXPECT_EQ(Entries(day), std::vector<LocalRef>{});
        EXPECT_EQ(TermOccurrenceCount(Term(day)), 0);
    }
    EXPECT_EQ(LiveBlockCount(HeapKind::Global), 0u);
}

using DeletionDeathTest = DeletionTest;

TEST_F(DeletionDeathTest, CancellingAnOccurrenceThatCannotBeRemovedIsAnInternalError) {
    // Without an installed interface the error text can be matched on the error output, which is
    // where EXPECT_EXIT looks.
    InstallUserInterface(nullptr);
    Handle task = MakeTask(kWalk, {});
    DayNumber day = kMonday + 1;
    Status status = 0;
    LocalRef entry = OccurrenceOn(day);
    ASSERT_EQ(AddException(task, day, 0, status), 1);  // the day already speaks for itself
    EXPECT_EXIT(CancelOccurrence(entry, status), testing::ExitedWithCode(0), "207-TASK137");
    // The exit happened in a child process, so the exception added by hand is still in this store.
    RemoveException(task, day);
}

}  // namespace
}  // namespace ov
