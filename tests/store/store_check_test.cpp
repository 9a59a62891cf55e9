#include "tests/support/store_check.h"

#include <functional>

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

namespace ov::test {
namespace {

// A small sound store: a one-off, a task with an occurrence, an exception and a cancellation.
class StoreCheckTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        oneOff = NewOneOff("Dentist", 1100);
        task = NewTask("Walk");
        occurrence = PlaceEntry(task, 1100);
        changed = PlaceEntry(task, 1200);
        exception = ConvertToException(changed, status);
        AddException(task, 1300, 0, status);
    }

    Handle oneOff = 0, task = 0, exception = 0;
    LocalRef occurrence = 0, changed = 0;
};

TEST_F(StoreCheckTest, FindsEachBrokenInvariant) {
    ASSERT_EQ(CheckStore(), std::vector<std::string>{});
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"entry count", [this] { SetTermEntryCount(FindTerm(1100), 1); }},
        {"occurrence count", [this] { SetTermOccurrenceCount(FindTerm(1200), 1); }},
        {"activity count", [this] { ActivityCount = 2; }},
        {"task count", [this] { SetTaskCount(2); }},
        {"term order", [this] { SetTermDay(FindTerm(1100), 1300); }},
        {"own link", [this] { SetTermOwnLink(FindTerm(1100), 0); }},
        {"day missing from the index", [] { UnindexTerm(1100); }},
        {"droppable day that no purge would see",
         [this] {
             FindOrCreateTerm(1400, status);
             PurgeMarks().Remove(1400);
         }},
        {"selected entry elsewhere", [this] { SetTermSelectedEntry(FindTerm(1100), changed); }},
        {"title order", [this] { AssignName(TitleHandle(oneOff), "Zebra", status); }},
        {"unlisted activity",
         [this] {
             UnlinkLink(FindInActivityList(oneOff));
             ActivityCount = 2;
         }},
        {"xentry without its exception", [this] { SetExceptionEntry(task, 1300, occurrence); }},
        {"exception of another day",
         [this] { WithRecord(exception, [](std::uint8_t* r) { SetExceptionDay(r, 1201); }); }},
        {"task and exception at once",
         [this] { WithRecord(exception, [](std::uint8_t* r) { SetFlags(r, Task | Exception); }); }},
        {"shared title",
         [this] {
             Handle title = TitleHandle(task);
             WithRecord(exception, [title](std::uint8_t* r) { SetNameHandle(r, title); });
         }},
        {"broken chain", [this] { SetLinkPrevious(changed, occurrence); }},
        {"locked block", [this] { GlobalLock(oneOff); }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.breakIt();
        EXPECT_NE(CheckStore(), std::vector<std::string>{}) << c.name;
    }
    SetUp();
}

}  // namespace
}  // namespace ov::test
