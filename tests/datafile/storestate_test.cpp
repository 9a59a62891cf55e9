#include "datafile/storestate.h"

#include "datafile/archive.h"
#include "engine/deletion.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/util.h"
#include "store/identity.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/xlist.h"
#include "tests/datafile/fixture.h"
#include "tests/datafile/store_snapshot.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

constexpr std::uint8_t kCompleted = 0x01;
constexpr std::uint8_t kTask = 0x04;
constexpr std::uint8_t kException = 0x08;

// A daily task from a month ago with an exception on Monday, and two one-time events on
// Monday and one on Tuesday.
FileImage Week() {
    FileImage image;
    image.firstSaveDay = Day(-40);
    TaskImage walk{{"Walk", 421, 30, 0, 0, 0, 0, 0, kTask}, {1, 1, 0, 1, 0, Day(-30)}};
    walk.rule.hasExceptionList = true;
    walk.rule.exceptionDays = {Day(0)};
    image.tasks = {walk};
    TermImage monday{Day(0)};
    monday.entries.push_back(
        {0, 481, {"Walk", 481, 30, 0, 0, 1, 0, 0, kException | kCompleted, Day(0)}});
    monday.entries.push_back({0, 541, {"Dentist", 541, 60}});
    monday.entries.push_back({0, 661, {"Call", 661, 30}});
    TermImage tuesday{Day(1)};
    tuesday.entries.push_back({1, 421, {}});
    tuesday.entries.push_back({0, 601, {"Gym", 601, 60}});
    image.terms = {monday, tuesday};
    return image;
}

LocalRef Entry(DayNumber day, int position) {
    LocalRef entry = TermEntries(FindTerm(day));
    for (int i = 0; i < position; ++i)
        entry = LinkNext(entry);
    return entry;
}

class StoreStateTest : public DataFileTest {
  protected:
    void SetUp() override {
        DataFileTest::SetUp();
        ASSERT_EQ(LoadFile(Week()), Outcome::Loaded);
    }
};

// A state put back is the store it was, also after the store changed meanwhile, with the days'
// selections; the header keeps the days of the last save.
TEST_F(StoreStateTest, PutBackIsTheStoreItWas) {
    SetTermSelectedEntry(FindTerm(Day(0)), Entry(Day(0), 3));
    const StoreState state = CaptureStore();
    // A save after the state stamps the header.
    WriteWord(DataHeader.data(), kLastSaveDayOffset, Day(2));
    const std::string described = DescribeStore();
    DeleteActivityEntry(Entry(Day(1), 2));
    SetTermSelectedEntry(FindTerm(Day(0)), Entry(Day(0), 1));

    RestoreStore(state);
    EXPECT_EQ(DescribeStore(), described);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    EXPECT_EQ(TermSelectedEntry(FindTerm(Day(0))), Entry(Day(0), 3));
}

// A store that began without a data file (the first run, nothing loaded or saved yet) is put
// back as it was, its header untouched.
TEST_F(StoreStateTest, AStoreWithoutAFileYetIsPutBack) {
    ResetStore();
    Status fresh = 0;
    ASSERT_EQ(InitialiseStore(fresh), 1);
    const StoreState empty = CaptureStore();
    ASSERT_NE(DayEntryChain(Day(0), fresh), 0);
    RestoreStore(empty);
    EXPECT_EQ(TermCount(), 0u);
    EXPECT_EQ(ReadWord(DataHeader.data(), kMagicOffset), 0u);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
}

// Put back, every activity has the UID it had: one deleted meanwhile gets its own again, and
// one that stayed keeps its revision count, so that the change back counts as a later one.
TEST_F(StoreStateTest, UidsComeBackWithTheirActivities) {
    KeepIdentities();
    ASSERT_TRUE(UpdateIdentities(1000));
    const Handle dentist = EntryActivity(Entry(Day(0), 2));
    const Handle gym = EntryActivity(Entry(Day(1), 2));
    const Identity dentistUid = *IdentityOf(dentist);
    const Identity gymUid = *IdentityOf(gym);
    const StoreState state = CaptureStore();
    DeleteActivityEntry(Entry(Day(1), 2));
    std::uint8_t* record = LockRecord(dentist);
    SetDuration(record, 90);
    UnlockRecord(dentist);
    ASSERT_TRUE(UpdateIdentities(2000));
    ASSERT_EQ(IdentityOf(dentist)->sequence, dentistUid.sequence + 1);

    RestoreStore(state);
    ASSERT_TRUE(IdentitiesKept());
    const std::optional<Identity> gymAgain = IdentityOf(EntryActivity(Entry(Day(1), 2)));
    ASSERT_TRUE(gymAgain);
    EXPECT_EQ(gymAgain->uid, gymUid.uid);
    EXPECT_EQ(gymAgain->sequence, gymUid.sequence);
    const std::optional<Identity> dentistAgain = IdentityOf(EntryActivity(Entry(Day(0), 2)));
    ASSERT_TRUE(dentistAgain);
    EXPECT_EQ(dentistAgain->uid, dentistUid.uid);
    EXPECT_TRUE(UpdateIdentities(3000));
    EXPECT_EQ(IdentityOf(EntryActivity(Entry(Day(0), 2)))->sequence, dentistUid.sequence + 2);
}

// The fingerprints tell the days a change touched from the others: not where the store keeps
// the records, nor a snooze.
TEST_F(StoreStateTest, DayPrintsChangeWithTheirDayOnly) {
    const StoreState before = CaptureStore();
    EXPECT_NE(before.DayPrint(Day(0)), 0u);
    EXPECT_EQ(before.DayPrint(Day(5)), 0u);
    std::uint8_t* record = LockRecord(EntryActivity(Entry(Day(1), 2)));
    SetAlarmRepeat(record, 5);
    UnlockRecord(EntryActivity(Entry(Day(1), 2)));
    ASSERT_EQ(Reload(), Outcome::Loaded);
    EXPECT_EQ(CaptureStore().days, before.days) << "a new load, a snooze";

    DeleteActivityEntry(Entry(Day(1), 2));
    const StoreState after = CaptureStore();
    EXPECT_EQ(after.DayPrint(Day(0)), before.DayPrint(Day(0)));
    EXPECT_NE(after.DayPrint(Day(1)), before.DayPrint(Day(1)));
}

// A day archived after a state was made is taken out of it again, as the archive did: the
// exception's occurrence stays cancelled.
TEST_F(StoreStateTest, AnArchivedDayIsTakenOutAgain) {
    RemoveArchivedDay(Day(0));
    EXPECT_EQ(FindTerm(Day(0)), 0u);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    const LocalRef exception = FindException(LinkItem(LinkNext(TaskChain)), Day(0));
    ASSERT_NE(exception, 0u);
    EXPECT_EQ(LinkExtra(exception), 0u) << "the occurrence is cancelled";
    RemoveArchivedDay(Day(5));  // a day without events is left alone
    EXPECT_NE(FindTerm(Day(1)), 0u);
}

}  // namespace
}  // namespace ov::test
