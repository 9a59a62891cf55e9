/*
 * Checks what toggling a flag does to an event, depending on the flag and on whether the event
 * belongs to a task. Completing or fixing one occurrence gives it an exception record of its own,
 * which is dropped again if undoing the flag makes it equal to the task; highlighting changes the
 * task itself. Every toggle goes through ToggleEventFlag, and the tests follow the entry, the link
 * that stays the same while its activity changes.
 */
#include "engine/eventflag.h"

#include <gtest/gtest.h>

#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/engine/fixture.h"

namespace ov {
namespace {

using test::At;
using test::kMonday;

constexpr DayNumber kTuesday = kMonday + 1;

// Toggle also requires a status of 0, so the test that runs out of memory calls ToggleEventFlag
// directly.
class EventFlagTest : public test::EngineTest {
  protected:
    int Toggle(LocalRef entry, std::uint8_t bits) {
        Status status = 0;
        const int result = ToggleEventFlag(entry, bits, status);
        EXPECT_EQ(status, 0);
        return result;
    }
    static MinuteOfDay Preferred(LocalRef entry) {
        // The value is copied out before unlocking, because the record may be read only while it
        // is locked.
        const MinuteOfDay begin = PreferredBegin(LockRecord(EntryActivity(entry)));
        UnlockRecord(EntryActivity(entry));
        return begin;
    }
    LocalRef Occurrence(Handle task, DayNumber day) {
        Status status = 0;
        // Finds the task's entry on the day and creates the day if it isn't there yet, so the
        // tests needn't prepare it.
        return FindOccurrenceEntry(task, day, status);
    }
};

TEST_F(EventFlagTest, FixingKeepsTheEventWhereItIsAndUnfixingLeavesThatAsItsPreference) {
    Place({"Before", At(9, 0), 75, 0, 0, FixedTime}, kTuesday);
    LocalRef entry = Place({"Call", 0, 30, At(9, 0), At(20, 0)}, kTuesday);
    // The fixed event takes 75 minutes from 9:00, which leaves 10:15 as the first free time.
    ASSERT_EQ(EntryBegin(entry), At(10, 15));

    EXPECT_EQ(Toggle(entry, FixedTime), 1);
    EXPECT_EQ(ActivityFlags(EntryActivity(entry)) & FixedTime, FixedTime);
    // Fixing writes the current begin into the record as the preferred one, which was 0 before.
    // Unfixing clears the flag but not this time.
    EXPECT_EQ(Preferred(entry), At(10, 15));
    EXPECT_EQ(Toggle(entry, FixedTime), 1);
    EXPECT_EQ(ActivityFlags(EntryActivity(entry)) & FixedTime, 0);
    EXPECT_EQ(Preferred(entry), At(10, 15));
    // Places the events anew, to show that the unfixed one returns to 10:15.
    RetimeDay(TermEntries(Term(kTuesday)));
    EXPECT_EQ(EntryBegin(entry), At(10, 15));
}

TEST_F(EventFlagTest, CompletingAnOccurrenceMakesItAnExceptionAndUncompletingRevertsIt) {
    Handle task = MakeTask({"Walk", 0, 30, At(9, 0), At(20, 0)}, {});
    LocalRef entry = Occurrence(task, kTuesday);
    const unsigned activities = ActivityCount;

    EXPECT_EQ(Toggle(entry, Completed), 1);
    const Handle exception = EntryActivity(entry);
    EXPECT_NE(exception, task);
    EXPECT_EQ(ActivityFlags(exception), Exception | Completed);
    // The entry has not been replaced: it now carries the new record, and the exception for
    // Tuesday points back to it.
    EXPECT_EQ(LinkExtra(FindException(task, kTuesday)), entry);
    EXPECT_EQ(ActivityFlags(task), Task) << "the other occurrences stay open";
    EXPECT_EQ(ActivityCount, activities + 1);

    EXPECT_EQ(Toggle(entry, Completed), 1);
    // Without the flag the record equals the task again, so the exception and its record go and
    // the entry counts as a plain occurrence.
    EXPECT_EQ(EntryActivity(entry), task);
    EXPECT_EQ(FindException(task, kTuesday), 0);
    EXPECT_EQ(ActivityCount, activities);
    EXPECT_EQ(TermOccurrenceCount(Term(kTuesday)), 1);
}

// A fixed exception that got another begin differs from its task when unfixed: it stays one.
TEST_F(EventFlagTest, AnExceptionThatDiffersStaysOneWhenUnfixed) {
    Place({"Before", At(9, 0), 75, 0, 0, FixedTime}, kTuesday);
    Handle task = MakeTask({"Walk", 0, 30, At(9, 0), At(20, 0)}, {});
    LocalRef entry = Occurrence(task, kTuesday);
    ASSERT_EQ(Toggle(entry, FixedTime), 1);
    // The second toggle clears FixedTime, but the preferred begin of 10:15 stays while the task
    // has none. This difference keeps the exception.
    ASSERT_EQ(Toggle(entry, FixedTime), 1);
    EXPECT_NE(EntryActivity(entry), task);
    EXPECT_EQ(ActivityFlags(EntryActivity(entry)), Exception);
    EXPECT_EQ(Preferred(entry), At(10, 15));
}

TEST_F(EventFlagTest, HighlightingOneOccurrenceHighlightsTheTask) {
    Handle task = MakeTask({"Walk", 0, 30, At(9, 0), At(20, 0)}, {});
    LocalRef entry = Occurrence(task, kTuesday);
    EXPECT_EQ(Toggle(entry, Highlighted), 1);
    // The entry still carries the task's handle, so no exception was made and the flag applies to
    // all its occurrences.
    EXPECT_EQ(EntryActivity(entry), task);
    EXPECT_EQ(ActivityFlags(task), Task | Highlighted);
    // Toggled from Wednesday's occurrence, the flag is already on and goes off for the whole task.
    EXPECT_EQ(Toggle(Occurrence(task, kTuesday + 1), Highlighted), 1);
    EXPECT_EQ(ActivityFlags(task), Task);
}

TEST_F(EventFlagTest, SettingAFlagShowsTheEventAsFittingAndNoEntryIsRefused) {
    // A negative begin marks an event that doesn't fit at that time. Toggling a flag turns -9:00
    // into 9:00.
    LocalRef entry = Append({"Late", 0, 30, 0, 0}, kTuesday, -At(9, 0));
    EXPECT_EQ(Toggle(entry, Completed), 1);
    EXPECT_EQ(EntryBegin(entry), At(9, 0));
    // Entry 0 is refused with result 0, and the status stays 0 because nothing failed.
    EXPECT_EQ(Toggle(0, Completed), 0);
}

TEST_F(EventFlagTest, CompletingAnOccurrenceWithoutMemoryChangesNothing) {
    Handle task = MakeTask({"Walk", 0, 30, At(9, 0), At(20, 0)}, {});
    LocalRef entry = Occurrence(task, kTuesday);
    // Marked as not fitting, so that a toggle which changes the sign and then fails would be
    // noticed.
    SetEntryBegin(entry, -At(9, 0));
    const unsigned activities = ActivityCount;
    // The same entry serves for every pass, since a failed toggle must leave all as it was. The
    // loop ends with the first n that lies beyond the toggle's last allocation.
    for (unsigned n = 1;; ++n) {
        ASSERT_LT(n, 10u);
        Status status = 0;
        FailNthAllocation(HeapKind::Either, n);
        const int result = ToggleEventFlag(entry, Completed, status);
        ClearAllocationFaults();
        if (result == 1) break;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(EntryActivity(entry), task);
        EXPECT_EQ(EntryBegin(entry), -At(9, 0));
        EXPECT_EQ(ActivityFlags(task), Task);
        EXPECT_EQ(FindException(task, kTuesday), 0);
        EXPECT_EQ(ActivityCount, activities);
    }
    EXPECT_EQ(ActivityFlags(EntryActivity(entry)), Exception | Completed);
}

}  // namespace
}  // namespace ov
