/*
 * Checks how one occurrence of a task becomes an exception with a record of its own, when that
 * exception still equals its task, and how it goes back to a plain occurrence. The tests start
 * from a repeating task with one entry on day 1100. Beside the entry itself they follow the
 * activity list, the term's occurrence count and the task's own list of exceptions, which must
 * change together.
 */
#include "store/task.h"

#include <functional>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/store/store_fixture.h"

namespace ov::test {
namespace {

class TaskTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        task = NewTask("Walk");
        WithRecord(task, [](std::uint8_t* r) {
            SetPreferredBegin(r, 541);
            SetDuration(r, 30);
            // SetFlags writes the whole flag set, so Task has to be named again beside the two
            // flags that an exception should take over.
            SetFlags(r, Task | Highlighted | AlarmOn);
        });
        entry = PlaceEntry(task, kDay);
    }

    static constexpr DayNumber kDay = 1100;
    Handle task = 0;
    LocalRef entry = 0;
};

using TaskDeathTest = TaskTest;

TEST_F(TaskTest, ConvertingAnOccurrenceMakesAListedExceptionOfItsOwn) {
    // The task is listed already, so the count is taken here and the exception must add exactly
    // one.
    const unsigned listed = ActivityCount;
    Handle exception = ConvertToException(entry, status);
    ASSERT_NE(exception, 0);
    EXPECT_EQ(EntryActivity(entry), exception);
    WithRecord(exception, [&](std::uint8_t* r) {
        EXPECT_EQ(Flags(r), Exception | Highlighted | AlarmOn);
        EXPECT_EQ(TaskRef(r), task);
        EXPECT_EQ(ExceptionDay(r), kDay);
        EXPECT_EQ(PreferredBegin(r), 541);
        EXPECT_EQ(Duration(r), 30);
    });
    // The texts are equal but the handles differ, so renaming the exception leaves the task's
    // title alone.
    EXPECT_NE(TitleHandle(exception), TitleHandle(task));
    EXPECT_EQ(ActivityName(exception), "Walk");
    EXPECT_EQ(ActivityCount, listed + 1);
    EXPECT_EQ(LinkExtra(FindInActivityList(exception)), kDay);
    // An exception does not count as a plain occurrence, so the term's count falls from 1 to 0.
    EXPECT_EQ(TermOccurrenceCount(TermOf(kDay)), 0);
    // FindException gives a link of the task, and the extra slot of that link leads back to the
    // entry.
    EXPECT_EQ(LinkExtra(FindException(task, kDay)), entry);
}

TEST_F(TaskTest, ExceptionMatchesTaskOnlyWhileNothingThatShowsDiffers) {
    struct Case {
        const char* name;
        std::function<void(std::uint8_t*)> change;
        int matches;
    };
    const Case cases[] = {
        {"unchanged", [](std::uint8_t*) {}, 1},
        {"alarm repeat is not compared", [](std::uint8_t* r) { SetAlarmRepeat(r, 5); }, 1},
        {"begin", [](std::uint8_t* r) { SetPreferredBegin(r, 542); }, 0},
        {"duration", [](std::uint8_t* r) { SetDuration(r, 31); }, 0},
        {"earliest", [](std::uint8_t* r) { SetEarliest(r, 1); }, 0},
        {"latest end", [](std::uint8_t* r) { SetLatestEnd(r, 1); }, 0},
        {"alarm lead", [](std::uint8_t* r) { SetAlarmLead(r, -5); }, 0},
        {"completed", [](std::uint8_t* r) { SetFlags(r, Flags(r) | Completed); }, 0},
        {"fixed time", [](std::uint8_t* r) { SetFlags(r, Flags(r) | FixedTime); }, 0},
        {"exception day", [](std::uint8_t* r) { SetExceptionDay(r, kDay + 1); }, 0},
    };
    // One exception serves every row, so each row has to leave the record as it found it.
    Handle exception = ConvertToException(entry, status);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t saved[kActivitySize];
        WithRecord(exception, [&](std::uint8_t* r) {
            // The whole record is saved before the change and copied back after the comparison, so
            // only one thing differs at a time.
            std::copy_n(r, kActivitySize, saved);
            c.change(r);
        });
        EXPECT_EQ(ExceptionMatchesTask(entry), c.matches);
        WithRecord(exception, [&](std::uint8_t* r) { std::copy_n(saved, kActivitySize, r); });
    }
    // The record equals the task's again by now, so the title alone decides.
    AssignName(TitleHandle(exception), "walk", status);
    EXPECT_EQ(ExceptionMatchesTask(entry), 0) << "titles compare with case";
}

TEST_F(TaskTest, AnExceptionOnADayTheRuleNoLongerGivesNeverMatches) {
    ConvertToException(entry, status);
    WithRecord(task, [](std::uint8_t* r) {
        const Handle rule = TaskRef(r);
        // The last day becomes 1099, one day before the entry, so the rule no longer gives the day
        // although the two records still agree.
        SetRuleLastDay(LockRule(rule), kDay - 1);
        UnlockRule(rule);
    });
    EXPECT_EQ(ExceptionMatchesTask(entry), 0);
}

TEST_F(TaskTest, RevertingGivesBackThePlainOccurrence) {
    Handle exception = ConvertToException(entry, status);
    // This count includes the exception, so reverting must bring it down by one.
    const unsigned listed = ActivityCount;
    RevertException(entry);
    EXPECT_EQ(EntryActivity(entry), task);
    EXPECT_EQ(FindInActivityList(exception), 0);
    EXPECT_EQ(ActivityCount, listed - 1);
    EXPECT_EQ(FindException(task, kDay), 0);
    EXPECT_EQ(TermOccurrenceCount(TermOf(kDay)), 1);
}

TEST_F(TaskTest, RevertingAMovedExceptionCountsTheOccurrenceWhereItIs) {
    Handle exception = ConvertToException(entry, status);
    // The move is made by hand: a new entry on day 1103, the old one unlinked and then freed, its
    // term's entry count set to 0, and the task's link for day 1100 pointed at the new entry.
    LocalRef moved = PlaceEntry(exception, kDay + 3);
    UnlinkLink(entry);
    FreeLocal(entry);
    SetTermEntryCount(TermOf(kDay), 0);
    SetExceptionEntry(task, kDay, moved);
    RevertException(moved);
    // The occurrence counts on day 1103, where the entry lies, and not on day 1100, which the
    // exception was made for.
    EXPECT_EQ(TermOccurrenceCount(TermOf(kDay + 3)), 1);
    EXPECT_EQ(TermOccurrenceCount(TermOf(kDay)), 0);
}

TEST_F(TaskDeathTest, DayOfEntryChecksTheWayToItsDay) {
    EXPECT_INTERNAL_ERROR(DayOfEntry(0), "TASK274");
    Status local = 0;
    // This chain has no term, so the search for the day starts from a real entry but finds none at
    // the end.
    LocalRef termless = CreateChain(local);
    LocalRef loose = AllocLocal(local, 8);
    InsertLinkAfter(loose, termless);
    EXPECT_INTERNAL_ERROR(DayOfEntry(loose), "TASK283");
    // The chain belongs to the test and not to the store, so the test frees it.
    FreeChainLinks(termless);
}

}  // namespace
}  // namespace ov::test
