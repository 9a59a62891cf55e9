/*
 * Builds activities, tasks and day schedules directly in the store for the engine tests. Records
 * are reached through handles that are locked for writing and unlocked again, then linked into the
 * activity list, the task chain or a day. Before each test the store is emptied and the clock set
 * to noon on kMonday; after it the store's structure is checked and cleared. The readers turn a
 * day's linked entries into vectors that a test can compare in one step.
 */
#include "tests/engine/fixture.h"

#include "engine/betasche.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

void WriteSpec(Handle activity, const ActivitySpec& spec) {
    std::uint8_t* bytes = LockRecord(activity);
    SetPreferredBegin(bytes, static_cast<MinuteOfDay>(spec.preferredBegin));
    SetDuration(bytes, static_cast<std::int16_t>(spec.duration));
    SetEarliest(bytes, static_cast<MinuteOfDay>(spec.earliest));
    SetLatestEnd(bytes, static_cast<MinuteOfDay>(spec.latestEnd));
    SetFlags(bytes, spec.flags);
    UnlockRecord(activity);
}

// The title gets a handle of its own, which the record then holds. The lock taken here is released
// before WriteSpec takes its own.
Handle NewRecord(const ActivitySpec& spec) {
    Status status = 0;
    Handle activity = AllocGlobal(status, kActivitySize);
    Handle name = AssignName(0, spec.title, status);
    EXPECT_EQ(status, 0);
    std::uint8_t* bytes = LockRecord(activity);
    SetNameHandle(bytes, name);
    UnlockRecord(activity);
    WriteSpec(activity, spec);
    return activity;
}

Handle NewRule(const RuleFields& spec) {
    Status status = 0;
    Handle rule = AllocGlobal(status, kRuleSize);
    EXPECT_EQ(status, 0);
    WriteRuleFields(LockRule(rule), spec);
    UnlockRule(rule);
    return rule;
}

}  // namespace

void EngineTest::SetUp() {
    ResetStore();
    Status status = 0;
    // On failure the assertion returns from SetUp, so the engine is not connected to a store that
    // did not initialise.
    ASSERT_EQ(InitialiseStore(status), 1);
    ConnectEngine();
    Today = kMonday;
    CurrentMinute = At(12, 0);
}

void EngineTest::TearDown() {
    // The check has to come before the reset, which would leave none of the test's records to
    // examine.
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    ResetStore();
}

Handle EngineTest::MakeActivity(const ActivitySpec& spec, DayNumber day) {
    Handle activity = NewRecord(spec);
    Status status = 0;
    EXPECT_EQ(AddToActivityList(activity, day, status), 1);
    return activity;
}

LocalRef EngineTest::Place(const ActivitySpec& spec, DayNumber day) {
    Status status = 0;
    LocalRef entry = AllocLocal(status, kLongLink);
    SetEntryActivity(entry, MakeActivity(spec, day));
    EXPECT_EQ(PlaceEntry(entry, day, status), 1);
    return entry;
}

LocalRef EngineTest::Append(const ActivitySpec& spec, DayNumber day, MinuteOfDay begin) {
    Status status = 0;
    LocalRef term = FindOrCreateTerm(day, status);
    // The walk starts at the list's head, which carries no activity. On an empty day the loop
    // stays there and the new entry becomes the first.
    LocalRef last = TermEntries(term);
    while (LinkNext(last) != 0)
        last = LinkNext(last);
    LocalRef entry = AllocLocal(status, kLongLink);
    SetEntryActivity(entry, MakeActivity(spec, day));
    SetEntryBegin(entry, begin);
    InsertLinkAfter(entry, last);
    // The count is stored apart from the links, so it has to go up by hand with the insertion.
    SetTermEntryCount(term, static_cast<std::uint16_t>(TermEntryCount(term) + 1));
    EXPECT_EQ(status, 0);
    return entry;
}

Handle EngineTest::MakeTask(const ActivitySpec& spec, const RuleFields& rule) {
    ActivitySpec taskSpec = spec;
    taskSpec.flags = static_cast<std::uint8_t>(taskSpec.flags | ov::Task);
    Handle task = NewRecord(taskSpec);
    // The rule is attached before the task goes to the days, because the rule decides on which of
    // them it occurs.
    std::uint8_t* bytes = LockRecord(task);
    SetTaskRef(bytes, NewRule(rule));
    UnlockRecord(task);
    Status status = 0;
    EXPECT_EQ(AddTask(task, status), 1);
    EXPECT_EQ(AddToActivityList(task, kTaskSlot, status), 1);
    EXPECT_EQ(AddTaskToDays(task, status), 1);
    return task;
}

Handle EngineTest::RuleHandle(Handle task) {
    Handle rule = TaskRef(LockRecord(task));
    UnlockRecord(task);
    return rule;
}

LocalRef EngineTest::Term(DayNumber day) {
    return FindTerm(day);
}

std::vector<LocalRef> EngineTest::Entries(DayNumber day) {
    std::vector<LocalRef> entries;
    LocalRef term = FindTerm(day);
    if (term == 0) return entries;
    // Starting after the head and ending at link 0 gives an empty vector for a day without
    // entries, the same as for a day that does not exist.
    for (LocalRef e = LinkNext(TermEntries(term)); e != 0; e = LinkNext(e))
        entries.push_back(e);
    return entries;
}

std::vector<int> EngineTest::Begins(DayNumber day) {
    std::vector<int> begins;
    for (LocalRef e : Entries(day))
        begins.push_back(EntryBegin(e));
    return begins;
}

std::vector<Handle> EngineTest::Activities(DayNumber day) {
    std::vector<Handle> activities;
    for (LocalRef e : Entries(day))
        activities.push_back(EntryActivity(e));
    return activities;
}

}  // namespace ov::test
