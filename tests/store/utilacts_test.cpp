/*
 * Exercises the helpers that name, read, free and look up activities, on top of the StoreTest
 * fixture. The title tests follow one block from AssignName through ReadName to FreeGlobal, and
 * the lookup tests first place entries on days and then search for them by activity. The shared
 * status stays 0 while calls succeed and becomes 1 when an allocation fails. The death tests pin
 * the internal error code that a bad handle raises.
 */
#include "store/utilacts.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "tests/store/store_fixture.h"

namespace ov::test {
namespace {

using UtilactsTest = StoreTest;
using UtilactsDeathTest = StoreTest;

TEST_F(UtilactsTest, AssignNameSizesTheBlockToTheTitleOnlyWhenItMust) {
    struct Case {
        const char* name;
        std::uint32_t blockSize;  // 0: AssignName makes the block
        const char* text;
        std::uint32_t sizeAfter;
    };
    // Each expected size is the text plus its terminating zero: Dentist has 7 characters and takes
    // 8 bytes, while the 19-character title exactly fills its block of 20.
    const Case cases[] = {
        {"new block is exact", 0, "Dentist", 8},
        {"shorter title shrinks", 20, "", 1},
        {"longer title within the block keeps it", 20, "nineteen characters", 20},
        {"longer than the block grows exactly", 4, "Budget review", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle title = 0;
        if (c.blockSize != 0) {
            title = AllocGlobal(status, c.blockSize);
            std::fill_n(GlobalLock(title), c.blockSize - 1, 'x');
            GlobalUnlock(title);
        }
        Handle assigned = AssignName(title, c.text, status);
        ASSERT_NE(assigned, 0);
        // A resized title keeps its handle, so a handle the caller already stores stays valid.
        EXPECT_TRUE(title == 0 || assigned == title);
        EXPECT_EQ(GlobalSize(assigned), c.sizeAfter);
        EXPECT_EQ(ReadName(assigned), c.text);
        FreeGlobal(assigned);
    }
    EXPECT_EQ(status, 0);
}

TEST_F(UtilactsTest, ReadNameNeverReadsPastTheBlock) {
    EXPECT_EQ(ReadName(0), "");
    Handle title = AllocGlobal(status, 4);
    // The four letters fill the block and leave no terminating zero, so ReadName has to stop at
    // the block's size.
    std::copy_n("abcd", 4, GlobalLock(title));
    GlobalUnlock(title);
    EXPECT_EQ(ReadName(title), "abcd");
    FreeGlobal(title);
}

TEST_F(UtilactsTest, FailedRenameKeepsTheOldTitle) {
    Handle title = AssignName(0, "Walk", status);
    // Armed only after Walk has its block, so the failure hits the growth from 5 to 13 bytes.
    FailNthAllocation(HeapKind::Global, 1);
    EXPECT_EQ(AssignName(title, "Walk the dog", status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadName(title), "Walk");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "*** Insufficient Memory ***\n\nUnable to change activity name"});
    FreeGlobal(title);
}

TEST_F(UtilactsTest, FreeActivityTakesRecordTitleAndLinkAway) {
    NewOneOff("Keep", 1200);
    Handle activity = NewRecord("Gone");
    AddToActivityList(activity, 1200, status);
    // Counted once the activity is already listed, so the difference of 2 below is its record and
    // its title.
    const std::size_t liveGlobals = LiveBlockCount(HeapKind::Global);
    FreeActivity(activity);
    EXPECT_EQ(ActivityCount, 1);
    EXPECT_EQ(FindInActivityList(activity), 0);
    EXPECT_EQ(LiveBlockCount(HeapKind::Global), liveGlobals - 2);
}

TEST_F(UtilactsTest, TaskOfEntryNamesTheTaskOfOccurrencesAndExceptions) {
    Handle task = NewTask("Walk");
    LocalRef occurrence = PlaceEntry(task, 1100);
    LocalRef changed = PlaceEntry(task, 1200);
    ConvertToException(changed, status);
    Handle oneOff = NewOneOff("Dentist", 1200);
    EXPECT_EQ(TaskOfEntry(occurrence), task);
    EXPECT_EQ(TaskOfEntry(changed), task);
    EXPECT_EQ(TaskOfEntry(FindEntryAnywhere(oneOff)), 0);
}

TEST_F(UtilactsTest, FindEntryAnywhereTakesTheEarliestDay) {
    Handle task = NewTask("Walk");
    PlaceEntry(task, 1300);
    // Placed second but on the earlier day, so the order of placement must not decide the result.
    LocalRef first = PlaceEntry(task, 1100);
    EXPECT_EQ(FindEntryAnywhere(task), first);
    Handle oneOff = NewOneOff("Dentist", 1100);
    EXPECT_EQ(FindEntryAnywhere(oneOff), LinkNext(first));
    EXPECT_EQ(FindEntryOfActivity(task, 0), 0);
}

TEST_F(UtilactsTest, FindEntryAnywhereOfAnActivityOnNoDayIsNull) {
    Handle task = NewTask("Walk");
    // Gives the search a day that has an entry, but not one of this task.
    NewOneOff("Dentist", 1100);
    EXPECT_EQ(FindEntryAnywhere(task), 0);
}

TEST_F(UtilactsDeathTest, FreeActivityChecksItsHandles) {
    // A live record without a title and a freed record fail different checks, hence the two codes.
    Handle untitled = AllocGlobal(status, kActivitySize);
    EXPECT_INTERNAL_ERROR(FreeActivity(untitled), "UTILACTS245");
    Handle stale = AllocGlobal(status, kActivitySize);
    FreeGlobal(stale);
    EXPECT_INTERNAL_ERROR(FreeActivity(stale), "UTILACTS243");
    FreeGlobal(untitled);
}

TEST_F(UtilactsDeathTest, ReadNameRefusesAStaleTitle) {
    Handle title = AssignName(0, "x", status);
    FreeGlobal(title);
    EXPECT_INTERNAL_ERROR(ReadName(title), "UTILACTS275");
}

}  // namespace
}  // namespace ov::test
