/*
 * Tests the store check itself, on which the other store tests rely after every run. Each row
 * damages one thing in a small sound store through a plain function, and the check must then
 * report at least one problem. The wording of the report is not compared. The usual check after
 * the test is switched off, because the damage is still there.
 */
#include "tests/support/store_check.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "store/actchain.h"
#include "store/dayindex.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/store/store_fixture.h"
#include "tests/support/row_name.h"

namespace ov::test {
namespace {

// Declared ahead because the row type takes the fixture as an argument, while the fixture is
// parameterised by the row type.
class StoreCheckTest;

struct BrokenInvariant {
    const char* name;
    void (*breakIt)(StoreCheckTest& store);
};

// A small sound store: a one-off, a task with an occurrence, an exception and a cancellation.
class StoreCheckTest : public StoreTest, public testing::WithParamInterface<BrokenInvariant> {
  public:
    using StoreTest::TitleHandle;
    using StoreTest::WithRecord;

    Handle oneOff = 0, task = 0, exception = 0;
    LocalRef occurrence = 0, changed = 0;

  protected:
    void SetUp() override {
        // Day 1100 ends up with two entries, one of them an occurrence, and day 1200 with one
        // entry that is an exception. The cancellation on day 1300 has no entry and makes no
        // activity.
        StoreTest::SetUp();
        oneOff = NewOneOff("Dentist", 1100);
        task = NewTask("Walk");
        occurrence = PlaceEntry(task, 1100);
        changed = PlaceEntry(task, 1200);
        exception = ConvertToException(changed, status);
        AddException(task, 1300, 0, status);
    }
};

// The sound store has three listed activities and one task, with two entries on day 1100 and no
// plain occurrence on day 1200. Each wrong count in the first rows is off by just one.
const BrokenInvariant kBrokenInvariants[] = {
    {"entry count", [](StoreCheckTest&) { SetTermEntryCount(FindTerm(1100), 1); }},
    {"occurrence count", [](StoreCheckTest&) { SetTermOccurrenceCount(FindTerm(1200), 1); }},
    {"activity count", [](StoreCheckTest&) { ActivityCount = 2; }},
    {"task count", [](StoreCheckTest&) { SetTaskCount(2); }},
    {"term order", [](StoreCheckTest&) { SetTermDay(FindTerm(1100), 1300); }},
    {"own link", [](StoreCheckTest&) { SetTermOwnLink(FindTerm(1100), 0); }},
    {"day missing from the index", [](StoreCheckTest&) { UnindexTerm(1100); }},
    {"droppable day that no purge would see",
     [](StoreCheckTest&) {
         // Makes an empty day, which a purge could drop, and then takes away the mark that would
         // lead the purge to it.
         Status status = 0;
         FindOrCreateTerm(1400, status);
         PurgeMarks().Remove(1400);
     }},
    {"selected entry elsewhere",
     [](StoreCheckTest& s) { SetTermSelectedEntry(FindTerm(1100), s.changed); }},
    {"title order",
     [](StoreCheckTest& s) {
         Status status = 0;
         // Renames the one-off in place without moving its link, so it still stands before "Walk".
         AssignName(s.TitleHandle(s.oneOff), "Zebra", status);
     }},
    {"unlisted activity",
     [](StoreCheckTest& s) {
         // The count is lowered from 3 to 2 together with the link, so the total agrees with the
         // list and only the absent activity is left to find.
         UnlinkLink(FindInActivityList(s.oneOff));
         ActivityCount = 2;
     }},
    {"xentry without its exception",
     [](StoreCheckTest& s) { SetExceptionEntry(s.task, 1300, s.occurrence); }},
    {"exception of another day",
     [](StoreCheckTest& s) {
         s.WithRecord(s.exception, [](std::uint8_t* r) { SetExceptionDay(r, 1201); });
     }},
    {"task and exception at once",
     [](StoreCheckTest& s) {
         s.WithRecord(s.exception, [](std::uint8_t* r) { SetFlags(r, Task | Exception); });
     }},
    {"shared title",
     [](StoreCheckTest& s) {
         Handle title = s.TitleHandle(s.task);
         s.WithRecord(s.exception, [title](std::uint8_t* r) { SetNameHandle(r, title); });
     }},
    {"broken chain", [](StoreCheckTest& s) { SetLinkPrevious(s.changed, s.occurrence); }},
    {"locked block", [](StoreCheckTest& s) { GlobalLock(s.oneOff); }},
};

TEST_P(StoreCheckTest, FindsTheBrokenInvariant) {
    // Without this, a store that was unsound from the start would let every row pass.
    ASSERT_EQ(CheckStore(), std::vector<std::string>{});
    GetParam().breakIt(*this);
    EXPECT_NE(CheckStore(), std::vector<std::string>{});
    checkStore = false;  // broken on purpose
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreCheckTest, testing::ValuesIn(kBrokenInvariants), NamedRow());

}  // namespace
}  // namespace ov::test
