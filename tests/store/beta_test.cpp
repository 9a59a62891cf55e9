/*
 * Checks how repeating tasks are kept: their place in the task chain, the rule block each one
 * owns, and the internal errors raised when a record does not qualify. The fixture builds the
 * store before each test and checks it afterwards, so a test that removes a task must also dispose
 * of its record. Death tests run their statement in a child process, leaving the parent's store
 * untouched.
 */
#include "store/beta.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/store/store_fixture.h"

namespace ov::test {
namespace {

using BetaTest = StoreTest;
using BetaDeathTest = StoreTest;

Handle RuleHandle(Handle activity) {
    Handle rule = RuleOf(LockRecord(activity));
    UnlockRecord(activity);
    return rule;
}

TEST_F(BetaTest, TaskChainIsInTitleOrder) {
    // The expected order ignores case, since byte order would put "Budget" first and "budget"
    // last. Titles that differ only in case stand in the order they were added.
    for (const char* title : {"Walk", "budget", "Budget"})
        NewTask(title);
    EXPECT_EQ(ListTitles(TaskChain), (std::vector<std::string>{"budget", "Budget", "Walk"}));
    EXPECT_EQ(TaskCount(), 3);
}

TEST_F(BetaTest, RuleOfFindsTheRuleOfTasksAndTheirExceptions) {
    Handle task = NewTask("Walk", 1234);
    LocalRef entry = PlaceEntry(task, 1300);
    Handle exception = ConvertToException(entry, status);
    Handle oneOff = NewOneOff("Dentist", 1300);
    const Handle rule = RuleHandle(task);
    EXPECT_NE(rule, 0);
    // An exception refers to its task and not to a rule, so the lookup goes through the task to
    // reach the same handle.
    EXPECT_EQ(RuleHandle(exception), rule);
    EXPECT_EQ(RuleHandle(oneOff), 0);
    EXPECT_EQ(TaskFirstDay(task), 1234);
    EXPECT_EQ(TaskLastDay(task), 0);
    EXPECT_EQ(TaskFirstDay(oneOff), 0);
    EXPECT_EQ(TaskLastDay(exception), 0);
}

TEST_F(BetaTest, RemoveTaskFreesTheRuleAndItsExceptionList) {
    Handle task = NewTask("Walk");
    AddException(task, 300, 0, status);
    AddException(task, 400, 0, status);
    const std::size_t locals = LiveBlockCount(HeapKind::Local);
    const std::size_t globals = LiveBlockCount(HeapKind::Global);
    EXPECT_EQ(RemoveTask(task), 1);
    EXPECT_EQ(FindTaskLink(task), 0);
    EXPECT_EQ(TaskCount(), 0);
    EXPECT_EQ(LiveBlockCount(HeapKind::Local), locals - 4);  // task link, head, two xentries
    // Only the rule goes from the global heap. The record and its title outlive RemoveTask, which
    // is why the test then calls FreeActivity.
    EXPECT_EQ(LiveBlockCount(HeapKind::Global), globals - 1);
    FreeActivity(task);
}

TEST_F(BetaDeathTest, RemoveTaskChecksTheTask) {
    Handle task = NewTask("Walk");
    EXPECT_INTERNAL_ERROR(RemoveTask(NewOneOff("Dentist", 900)), "BETA100");
    EXPECT_INTERNAL_ERROR(
        {
            WithRecord(task, [](std::uint8_t* r) { SetFlags(r, 0); });
            RemoveTask(task);
        },
        "BETA112");
}

TEST_F(BetaDeathTest, AddTaskChecksTheNewRecord) {
    Handle stale = NewRecord("stale", Task);
    // The title goes first, because its handle can only be read while the record still exists.
    FreeGlobal(TitleHandle(stale));
    FreeGlobal(stale);
    EXPECT_INTERNAL_ERROR(AddTask(stale, status), "BETA40");
}

}  // namespace
}  // namespace ov::test
