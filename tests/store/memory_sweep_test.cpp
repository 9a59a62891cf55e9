/*
 * Proves that store operations survive running out of memory at any of their allocations. Each
 * table row prepares a store and hands back the operation as a closure. The loop rebuilds the
 * store, arms a failure for one allocation, runs the closure and checks what is left, moving one
 * allocation further each round. The first round that succeeds ends the sweep, and its store goes
 * on to the fixture's check after the test.
 */
#include <functional>
#include <set>

#include "foundation/mem.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/store/store_fixture.h"
#include "tests/support/row_name.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

const std::string kPrefix = "*** Insufficient Memory ***\n\n";

struct Sweep;

class MemorySweepTest : public StoreTest, public testing::WithParamInterface<Sweep> {
  public:
    void Run(const Sweep& sweep);

    using StoreTest::NewOneOff;
    using StoreTest::NewRecord;
    using StoreTest::NewTask;
    using StoreTest::PlaceEntry;
    using StoreTest::status;
    using StoreTest::TitleHandle;
    Handle made = 0;  // what a prepared operation works on, for its finish

  private:
    void ExpectMemoryTexts(const std::set<std::string>& ownTexts);
};

using Operation = std::function<bool()>;

struct Sweep {
    const char* name;
    // Builds the store the operation meets and returns the operation: true when it succeeded.
    std::function<Operation(MemorySweepTest&)> prepare;
    // What a caller does after success to make the store whole again.
    std::function<void(MemorySweepTest&)> finish;
    std::set<std::string> ownTexts;  // the texts the operation itself may end with
    // Blocks a failed operation may leave as sound parts of the store (an exception list's
    // head stays once made).
    std::size_t mayKeep = 0;
};

// Fails the n-th allocation of the operation for n = 1, 2, ... until it succeeds.
void MemorySweepTest::Run(const Sweep& sweep) {
    // An operation with three allocations fails for n = 1, 2 and 3, then succeeds at n = 4 because
    // the armed failure is never reached.
    for (unsigned n = 1;; ++n) {
        SCOPED_TRACE(std::string(sweep.name) + ", allocation " + std::to_string(n));
        // Bounds the loop, which would otherwise run forever if an operation kept failing for some
        // other reason.
        ASSERT_LT(n, 40u) << "never succeeded";
        // Starts each round from an empty store with status 0, so that the n-th allocation means
        // the same thing every time and the previous round's status 1 is not taken for this
        // round's.
        StoreTest::SetUp();
        Operation operation = sweep.prepare(*this);
        ui.boxes.clear();
        ui.beeps = 0;
        // Counted after the preparation and before the failure is armed, so the difference later
        // is the operation's alone.
        const std::size_t live = LiveBlockCount(HeapKind::Either);
        FailNthAllocation(HeapKind::Either, n);
        const bool succeeded = operation();
        // Disarmed at once, since a failure not yet reached would otherwise strike an allocation
        // in the finish step or a later test.
        ClearAllocationFaults();
        if (succeeded) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(ui.boxes.empty());
            if (sweep.finish) sweep.finish(*this);
            return;
        }
        // A failed operation must set the status, report itself, free what it had begun and keep
        // everything that existed before. The upper bound on live blocks catches leaks, the lower
        // one catches blocks freed by mistake.
        EXPECT_EQ(status, 1);
        ExpectMemoryTexts(sweep.ownTexts);
        EXPECT_LE(LiveBlockCount(HeapKind::Either), live + sweep.mayKeep)
            << "something half-made remains";
        EXPECT_GE(LiveBlockCount(HeapKind::Either), live);
        EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    }
}

// Requires one beep for each box, the memory prefix on every text and no text shown twice. Nested
// operations may each report, so only the last text has to be one of the operation's own. A fatal
// assertion here ends just this helper, and Run continues with its block counts.
void MemorySweepTest::ExpectMemoryTexts(const std::set<std::string>& ownTexts) {
    const auto texts = ui.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(ui.beeps, static_cast<int>(texts.size()));
    std::set<std::string> seen;
    for (const auto& text : texts) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        ASSERT_EQ(text.rfind(kPrefix, 0), 0u) << text;
        EXPECT_TRUE(seen.insert(text).second) << "shown twice: " << text;
    }
    EXPECT_EQ(ownTexts.count(texts.back().substr(kPrefix.size())), 1u) << texts.back();
}

const Sweep kSweeps[] = {
    {"AssignName of a new title",
     [](MemorySweepTest& t) -> Operation {
         // The new title belongs to no record, so the finish step frees it by its handle.
         return [&t] { return (t.made = AssignName(0, "Walk", t.status)) != 0; };
     },
     [](MemorySweepTest& t) { FreeGlobal(t.made); },
     {"Unable to assign activity name"}},
    {"AssignName growing a title",
     [](MemorySweepTest& t) -> Operation {
         Handle title = t.TitleHandle(t.NewOneOff("Walk", 1100));
         return [&t, title] { return AssignName(title, "Walk the dog", t.status) != 0; };
     },
     nullptr,
     {"Unable to change activity name"}},
    {"AddToActivityList",
     [](MemorySweepTest& t) -> Operation {
         // The record is in no collection yet. After success it is listed under day 1100, and the
         // finish step gives that day the entry to go with it.
         t.made = t.NewRecord("Dentist");
         return [&t] { return AddToActivityList(t.made, 1100, t.status) != 0; };
     },
     [](MemorySweepTest& t) { t.PlaceEntry(t.made, 1100); },
     {"Couldn't add new activity to list"}},
    {"ConvertToException of a first exception",
     [](MemorySweepTest& t) -> Operation {
         // The first exception of a task also creates the list head, which may stay after a later
         // failure, hence the one block allowed below. The several texts belong to the nested
         // steps that can be the last to report.
         LocalRef entry = t.PlaceEntry(t.NewTask("Walk"), 1100);
         return [&t, entry] { return ConvertToException(entry, t.status) != 0; };
     },
     nullptr,
     {"Couldn't convert task", "Unable to assign activity name", "Couldn't add exceptions",
      "Couldn't add new exception", "Couldn't add new activity to list"},
     1},
    {"AddException to an existing list",
     [](MemorySweepTest& t) -> Operation {
         t.made = t.NewTask("Walk");
         // Makes the list head beforehand, so the operation has no reason to leave any block
         // behind.
         AddException(t.made, 300, 0, t.status);
         return [&t] { return AddException(t.made, 200, 0, t.status) != 0; };
     },
     nullptr,
     {"Couldn't add new exception"}},
    {"AddTask",
     [](MemorySweepTest& t) -> Operation {
         t.NewTask("Budget");
         t.made = t.NewRecord("Walk", Task);
         // The rule is allocated and attached during preparation, which keeps its allocation out
         // of the sweep and gives AddTask a record that already refers to a rule.
         Handle rule = AllocGlobal(t.status, kRuleSize);
         SetTaskRef(LockRecord(t.made), rule);
         UnlockRecord(t.made);
         return [&t] { return AddTask(t.made, t.status) != 0; };
     },
     [](MemorySweepTest& t) { AddToActivityList(t.made, kTaskSlot, t.status); },
     {"Couldn't add recurring activity"}},
    {"CreateTerm of a day with occurrences",
     [](MemorySweepTest& t) -> Operation {
         t.NewTask("Walk");
         t.NewTask("Budget");
         // Day 1001 lies after Today, so the filler runs and adds one entry for each of the two
         // tasks. A failure can therefore strike a day that already holds an entry.
         SetDayFiller(FillWithEveryTask);
         return [&t] { return CreateTerm(1001, t.status) != 0; };
     },
     nullptr,
     {"Couldn't add new schedule. (01)", "Couldn't add new schedule. (02)",
      "Couldn't add new schedule. (03)", "Couldn't add new schedule. (04)"}},
    {"InitialiseStore",
     [](MemorySweepTest& t) -> Operation {
         // Undoes the initialisation done by SetUp, so that the operation builds the store from
         // nothing and the block count is taken without it.
         ResetStore();
         return [&t] { return InitialiseStore(t.status) != 0; };
     },
     nullptr,
     {"Couldn't allocate assumptions", "Unable to create new chain"}},
};

TEST_P(MemorySweepTest, EveryAllocationFailureIsReportedAndLeavesTheStoreWhole) {
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Operations, MemorySweepTest, testing::ValuesIn(kSweeps), NamedRow());

}  // namespace
}  // namespace ov::test
