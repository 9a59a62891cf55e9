/*
 * Builds and tears down the store that the tests share, and offers short ways to fill it. Records
 * are made first, then tied to entries, the activity list and the task chain, much as a caller of
 * the store would do it. The store, Today and the day filler are global state, so they are set
 * anew before each test and the store and filler are cleared after it.
 */
#include "tests/store/store_fixture.h"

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

// Gives the head itself when the chain is empty, so an insertion after the result also works for
// the first entry.
LocalRef LastLink(LocalRef head) {
    LocalRef link = head;
    while (LinkNext(link) != 0)
        link = LinkNext(link);
    return link;
}

// Keeps both counts of the term in step with its chain. The occurrence count rises only for a
// record with the Task flag, so one-offs and exceptions raise the entry count alone. A failed
// allocation returns 0 before the term is touched.
LocalRef AppendEntry(LocalRef term, Handle activity, Status& status) {
    LocalRef entry = AllocLocal(status, kLongLink);
    if (entry == 0) return 0;
    SetEntryActivity(entry, activity);
    InsertLinkAfter(entry, LastLink(TermEntries(term)));
    SetTermEntryCount(term, static_cast<std::uint16_t>(TermEntryCount(term) + 1));
    if ((ActivityFlags(activity) & Task) != 0) {
        SetTermOccurrenceCount(term, static_cast<std::uint16_t>(TermOccurrenceCount(term) + 1));
    }
    return entry;
}

}  // namespace

// Returns 0 at the first entry that cannot be made and leaves the earlier ones in the term, so
// undoing a half-filled day is up to the caller.
int FillWithEveryTask(LocalRef term, Status& status) {
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link)) {
        if (AppendEntry(term, LinkItem(link), status) == 0) return 0;
    }
    return 1;
}

void StoreTest::SetUp() {
    // Clearing first lets a test call SetUp repeatedly, as the memory sweep does for every round.
    ResetStore();
    SetDayFiller(nullptr);
    Today = kToday;
    status = 0;
    ASSERT_EQ(InitialiseStore(status), 1);
}

void StoreTest::TearDown() {
    if (checkStore) {
        // Has to come before ResetStore, which would clear away the state to be checked.
        EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    }
    SetDayFiller(nullptr);
    ResetStore();
}

Handle StoreTest::NewRecord(std::string_view title, std::uint8_t flags) {
    Handle record = AllocGlobal(status, kActivitySize);
    Handle name = AssignName(0, title, status);
    std::uint8_t* bytes = LockRecord(record);
    SetNameHandle(bytes, name);
    SetFlags(bytes, flags);
    UnlockRecord(record);
    return record;
}

Handle StoreTest::NewOneOff(std::string_view title, DayNumber day) {
    Handle activity = NewRecord(title);
    PlaceEntry(activity, day);
    AddToActivityList(activity, day, status);
    return activity;
}

// The rule is complete and attached before AddTask sees the record. The activity is then listed
// under kTaskSlot instead of a day, since a task has no single day.
Handle StoreTest::NewTask(std::string_view title, DayNumber firstDay) {
    Handle task = NewRecord(title, Task);
    Handle rule = AllocGlobal(status, kRuleSize);
    std::uint8_t* ruleBytes = LockRule(rule);
    SetRuleKind(ruleBytes, EveryNDays);
    SetRuleInterval(ruleBytes, 1);
    SetRuleFirstDay(ruleBytes, firstDay);
    UnlockRule(rule);
    SetTaskRef(LockRecord(task), rule);
    UnlockRecord(task);
    AddTask(task, status);
    AddToActivityList(task, kTaskSlot, status);
    return task;
}

LocalRef StoreTest::PlaceEntry(Handle activity, DayNumber day) {
    return AppendEntry(FindOrCreateTerm(day, status), activity, status);
}

LocalRef StoreTest::TermOf(DayNumber day) {
    return FindTerm(day);
}

Handle StoreTest::TitleHandle(Handle activity) {
    return WithRecord(activity, [](std::uint8_t* record) { return NameHandle(record); });
}

// Works for the task chain and for a term's entries alike, because the links of both carry an
// activity. The walk starts after the head, which holds none.
std::vector<std::string> StoreTest::ListTitles(LocalRef head) {
    std::vector<std::string> titles;
    for (LocalRef link = LinkNext(head); link != 0; link = LinkNext(link)) {
        titles.push_back(ActivityName(LinkItem(link)));
    }
    return titles;
}

std::vector<DayNumber> StoreTest::TermDays() {
    std::vector<DayNumber> days;
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        days.push_back(TermDay(LinkItem(link)));
    }
    return days;
}

}  // namespace ov::test
