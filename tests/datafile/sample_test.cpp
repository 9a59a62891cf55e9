/*
 * Checks the sample data file itself, loading its real bytes through the normal start-up path. One
 * test walks the term and task chains of the loaded store to see that the sample falls into the
 * current week and shows a wide range of features; the other saves and reloads it and compares
 * descriptions of the store.
 */
#include <set>

#include "datafile/filebuffer.h"
#include "datafile/pakload.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "tests/datafile/fixture.h"
#include "tests/datafile/store_snapshot.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

using SampleTest = DataFileTest;

std::vector<std::uint8_t> SampleBytes() {
    WholeFile sample = ReadWholeFile(OV_SAMPLE_FILE, kMaxDataFileBytes);
    // An ASSERT macro needs a function returning void, so a failed read is reported here without
    // stopping the test.
    EXPECT_TRUE(sample.Read());
    return sample.bytes;
}

TEST_F(SampleTest, AFirstStartShowsTheSampleWeekAsThisWeek) {
    WriteFile("SAMPLE.PAK", SampleBytes());
    Today = Day(2);  // a Wednesday
    ASSERT_EQ(Load(), Outcome::Loaded);
    EXPECT_EQ(ui.boxes.size(), 1u);  // the welcome
    // Zero means not yet saved, which lets the first save stamp its own day.
    EXPECT_EQ(HeaderFirstSaveDay(), 0);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});

    std::set<int> weekdays;
    std::uint8_t flagsSeen = 0;
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        DayNumber day = TermDay(LinkItem(link));
        EXPECT_GE(day, kMonday);
        EXPECT_LE(day, Day(6));
        // Offsets from Monday run from 0 to 6, so seven distinct values mean that each day of the
        // week has a term.
        weekdays.insert(day - kMonday);
        for (LocalRef e = LinkNext(TermEntries(LinkItem(link))); e != 0; e = LinkNext(e)) {
            std::uint8_t* a = GlobalLock(EntryActivity(e));
            flagsSeen |= Flags(a);
            GlobalUnlock(EntryActivity(e));
        }
    }
    EXPECT_EQ(weekdays.size(), 7u);
    // The flags were merged over the whole week, so each must occur somewhere but not in one
    // single entry.
    for (std::uint8_t flag : {FixedTime, Task, Exception, Highlighted, AlarmOn})
        EXPECT_NE(flagsSeen & flag, 0) << int(flag);

    std::set<int> kinds;
    int changed = 0;
    int cancelled = 0;
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link)) {
        Handle task = LinkItem(link);
        Handle rule = TaskRef(GlobalLock(task));
        GlobalUnlock(task);
        const std::uint8_t* r = GlobalLock(rule);
        // The added 0x100 marks rules that go by weekdays, so the two monthly forms count as
        // different kinds.
        kinds.insert(RuleKindOf(r) | ((RuleDaySet(r) & kByWeekdays) != 0 ? 0x100 : 0));
        // A rule without exceptions has no chain head at all, so the head is tested before
        // stepping on. A link with an entry is a changed occurrence, one without is a cancelled
        // one.
        for (LocalRef x = RuleExceptions(r) ? LinkNext(RuleExceptions(r)) : 0; x; x = LinkNext(x))
            ++(LinkExtra(x) != 0 ? changed : cancelled);
        GlobalUnlock(rule);
    }
    EXPECT_EQ(kinds, (std::set<int>{EveryNDays, Weekly, Monthly, Monthly | 0x100}));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(SampleTest, TheSampleSurvivesARoundTrip) {
    // Under this name the sample is loaded as an ordinary data file.
    WriteFile("TIMEDATA.PAK", SampleBytes());
    ASSERT_EQ(Load(), Outcome::Loaded);
    ASSERT_TRUE(Save());
    std::string saved = DescribeStore();
    ASSERT_EQ(Reload(), Outcome::Loaded);
    EXPECT_EQ(DescribeStore(), saved);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ov::test
