/*
 * Tests the list of exception days that hangs off a task's rule: adding, finding, removing,
 * purging and validating. A fresh task is made for every test, and the list is observed in two
 * independent ways, by walking its links and by reading the count stored in the rule, so that the
 * two can be checked against each other. An exception added with entry 0 is a cancellation; one
 * made by ConvertToException belongs to a changed occurrence.
 */
#include "store/xlist.h"

#include "foundation/link.h"
#include "foundation/today.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "tests/store/store_fixture.h"

namespace ov::test {
namespace {

class XlistTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        task = NewTask("Walk");
    }

    std::vector<DayNumber> ExceptionDays() {
        std::vector<DayNumber> days;
        // Day 0 asks for the first exception, whatever its day, which makes it the start of the
        // walk.
        for (LocalRef x = FindException(task, 0); x != 0; x = LinkNext(x))
            days.push_back(LinkItem(x));
        return days;
    }

    std::uint16_t ExceptionCount() {
        Handle rule = WithRecord(task, [](std::uint8_t* r) { return TaskRef(r); });
        // The count is copied out while the rule is locked, because the pointer from LockRule is
        // only used between lock and unlock.
        std::uint16_t count = RuleExceptionCount(LockRule(rule));
        UnlockRule(rule);
        return count;
    }

    Handle task = 0;
};

using XlistDeathTest = XlistTest;

TEST_F(XlistTest, ExceptionsKeepDayOrder) {
    for (DayNumber day : {DayNumber(500), DayNumber(300), DayNumber(400)})
        ASSERT_EQ(AddException(task, day, 0, status), 1);
    EXPECT_EQ(ExceptionDays(), (std::vector<DayNumber>{300, 400, 500}));
    EXPECT_EQ(ExceptionCount(), 3);
}

TEST_F(XlistTest, FindExceptionMatchesTheDayOnly) {
    EXPECT_EQ(FindException(task, 0), 0) << "never had an exception";
    EXPECT_EQ(FindException(task, 400), 0);
    AddException(task, 300, 0, status);
    AddException(task, 500, 0, status);
    struct Case {
        DayNumber day;
        DayNumber found;  // 0: none
    };
    // With 300 and 500 in the list, the misses fall before, between and after them, and day 0
    // yields the first, 300.
    for (const Case& c :
         {Case{300, 300}, Case{500, 500}, Case{400, 0}, Case{200, 0}, Case{600, 0}, Case{0, 300}}) {
        LocalRef x = FindException(task, c.day);
        EXPECT_EQ(x == 0 ? 0 : LinkItem(x), c.found) << "day " << c.day;
    }
}

TEST_F(XlistTest, RemovingTheOnlyExceptionKeepsTheEmptyList) {
    AddException(task, 300, 0, status);
    EXPECT_NE(RemoveException(task, 300), 0);
    EXPECT_EQ(ExceptionCount(), 0);
    EXPECT_EQ(FindException(task, 0), 0);
    Handle rule = WithRecord(task, [](std::uint8_t* r) { return TaskRef(r); });
    // FindException returns 0 both for a task that never had an exception and for an emptied list;
    // only the rule's list handle tells them apart.
    EXPECT_NE(RuleExceptions(LockRule(rule)), 0);
    UnlockRule(rule);
}

TEST_F(XlistTest, PurgeRemovesOnlyPastCancellations) {
    Today = 300;
    LocalRef changed = PlaceEntry(task, 350);
    ASSERT_NE(ConvertToException(changed, status), 0);
    AddException(task, 300, 0, status);
    AddException(task, 450, 0, status);
    AddException(task, 399, 0, status);
    Today = 400;
    // Days 300 and 399 are removed, 450 is not yet past, and 350 stays because it is a changed
    // occurrence. The result is 1 although two days go, so it is not the number of removals.
    EXPECT_EQ(PurgeAllPastCancellations(TaskChain), 1);
    EXPECT_EQ(ExceptionDays(), (std::vector<DayNumber>{350, 450}));
    EXPECT_EQ(ExceptionCount(), 2);
}

TEST_F(XlistTest, SetExceptionEntryTurnsAnExceptionIntoACancellation) {
    AddException(task, 300, 0, status);
    LocalRef x = FindException(task, 300);
    EXPECT_EQ(SetExceptionEntry(task, 300, 0), x);
    EXPECT_EQ(LinkExtra(x), 0);
}

TEST_F(XlistDeathTest, RefusesWhatTheListCannotHold) {
    AddException(task, 300, 0, status);
    EXPECT_INTERNAL_ERROR(AddException(task, 300, 0, status), "XLIST84");
    EXPECT_INTERNAL_ERROR(RemoveException(task, 301), "XLIST154");
    EXPECT_INTERNAL_ERROR(SetExceptionEntry(task, 299, 0), "XLIST200");
    LocalRef x = FindException(task, 300);
    AddException(task, 400, 0, status);
    // Makes the list read 400, 400, which shows that equal neighbours break the order just as
    // descending ones would.
    SetLinkItem(x, 400);
    Handle rule = WithRecord(task, [](std::uint8_t* r) { return TaskRef(r); });
    LocalRef head = RuleExceptions(LockRule(rule));
    UnlockRule(rule);
    EXPECT_INTERNAL_ERROR(ValidateExceptionListOrder(head), "XLIST27");
    // Restores the ascending order 300, 400 before the fixture is torn down.
    SetLinkItem(x, 300);
}

}  // namespace
}  // namespace ov::test
