/*
 * Checks the order of the activity list and the task chain by adding records and reading the
 * titles back. The order ignores case, puts a shorter title before a longer one that begins with
 * it, and keeps equal titles in order of arrival. Further tests rename a listed activity, remove
 * one, and free records that an insertion has to read.
 */
#include "store/actchain.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"
#include "tests/store/store_fixture.h"
#include "tests/support/row_name.h"

namespace ov::test {
namespace {

using ActchainTest = StoreTest;
using ActchainDeathTest = StoreTest;

struct TitleOrderCase {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> listed;
};

const TitleOrderCase kTitleOrderCases[] = {
    {"case is ignored", {"beta", "Alpha", "alpha", "Gamma"}, {"Alpha", "alpha", "beta", "Gamma"}},
    {"shorter titles first", {"ab", "b", "a", ""}, {"", "a", "ab", "b"}},
    {"equal titles in order of arrival",
     {"Walk", "budget", "Budget", "BUDGET"},
     {"budget", "Budget", "BUDGET", "Walk"}},
};

class TitleOrderTest : public StoreTest, public testing::WithParamInterface<TitleOrderCase> {};

TEST_P(TitleOrderTest, ListsEveryActivityInTitleOrder) {
    const TitleOrderCase& c = GetParam();
    for (const auto& title : c.added)
        NewOneOff(title, 900);
    EXPECT_EQ(ListTitles(ActivityList()), c.listed);
    EXPECT_EQ(ActivityCount, c.added.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, TitleOrderTest, testing::ValuesIn(kTitleOrderCases), NamedRow());

// An import adds its activities and tasks in one pass along each list; the order is that of
// adding them one by one.
TEST_F(ActchainTest, ManyAddedAtOnceAreOrderedAsIfAddedOneByOne) {
    const std::vector<std::string> before{"beta", "Gamma"};
    const std::vector<std::string> added{"alpha", "Beta", "gamma", "Alpha", "zeta", "BETA"};
    const std::vector<std::string> listed{"alpha", "Alpha", "beta",  "Beta",
                                          "BETA",  "Gamma", "gamma", "zeta"};  // tasks
    for (const auto& title : before) {
        NewOneOff(title, 900);
        NewTask(title);
    }
    // Each title so far is listed twice, once by its one-off and once by its task: 2 x 2 = 4
    // links.
    ASSERT_EQ(ListTitles(ActivityList()).size(), 4u) << "the list is in order before";
    std::vector<Handle> tasks;
    for (const auto& title : added) {
        // These activities are linked without being put in order; the list read further down must
        // show them in their places all the same.
        ASSERT_EQ(AddToActivityListUnordered(NewRecord(title), 900, status), 1);
        tasks.push_back(NewRecord(title, Task));
    }
    ASSERT_EQ(AddTasks(tasks, status), 1);
    EXPECT_EQ(ListTitles(TaskChain), listed);
    EXPECT_EQ(TaskCount(), listed.size());
    EXPECT_EQ(ListTitles(ActivityList()),
              (std::vector<std::string>{"alpha", "Alpha", "beta", "beta", "Beta", "BETA", "Gamma",
                                        "Gamma", "gamma", "zeta"}));
    // Four links from before and six added ones. The tasks given to AddTasks go into the task
    // chain and are not counted here.
    EXPECT_EQ(ActivityCount, 10);
    checkStore = false;  // the added tasks have no rules
}

TEST_F(ActchainTest, ResortMovesTheLinkAndSetsItsDaySlot) {
    Handle moved = NewOneOff("Apple", 900);
    NewOneOff("Mango", 900);
    // The rename goes through the title alone. ResortActivity then has to take the link past
    // "Mango" and replace the 900 in its day slot.
    AssignName(TitleHandle(moved), "Zebra", status);
    ResortActivity(moved, 950);
    EXPECT_EQ(ListTitles(ActivityList()), (std::vector<std::string>{"Mango", "Zebra"}));
    EXPECT_EQ(LinkExtra(FindInActivityList(moved)), 950);
    // The activity's entry still lies on day 900, so the slot is set back before the store check
    // that follows the test.
    ResortActivity(moved, 900);
}

TEST_F(ActchainTest, RemovedLinkIsReportedToTheViews) {
    Handle activity = NewRecord("Lunch");
    AddToActivityList(activity, 900, status);
    // The link is noted while the activity is still listed, because it can't be looked up once the
    // activity is freed.
    LocalRef link = FindInActivityList(activity);
    FreeActivity(activity);
    EXPECT_EQ(views.removedLinks, std::vector<LocalRef>{link});
    EXPECT_EQ(RemoveFromActivityList(activity), 0);
    EXPECT_EQ(ActivityCount, 0);
}

TEST_F(ActchainDeathTest, InsertionChecksTheRecordsItReads) {
    checkStore = false;
    Handle stale = NewRecord("stale");
    FreeGlobal(stale);
    // The statement runs in a child process, so the list of this process does not change.
    EXPECT_INTERNAL_ERROR(AddToActivityList(stale, 900, status), "ACTCHAIN88");
    Handle listed = NewRecord("listed");
    AddToActivityList(listed, 900, status);
    Handle added = NewRecord("new");
    // Now the new record is sound and the one already in the list is gone, so the fault comes from
    // the record that the insertion compares with.
    FreeGlobal(listed);
    EXPECT_INTERNAL_ERROR(AddToActivityList(added, 900, status), "ACTCHAIN106");
}

}  // namespace
}  // namespace ov::test
