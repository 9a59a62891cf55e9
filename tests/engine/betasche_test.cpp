/*
 * Checks how task occurrences get into and out of the schedules of single days: when a task is
 * made, when a day is first opened, when an exception stands in the way, when the day has passed
 * and when memory runs out. The tests drive the engine on the fixture's store, then read back the
 * day's entries, their begins and the counts the days keep. The random part builds the same day
 * twice from one seed, once with FillNewDay and once with a CreateOccurrence per task, and
 * compares what comes out.
 */
#include "engine/betasche.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/deletion.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "foundation/util.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/engine/fixture.h"

namespace ov {
namespace {

using test::At;
using test::kMonday;

using OccurrenceTest = test::EngineTest;

// No preferred begin, 30 minutes, to fit between 9:00 and 20:00, so the begin is left to the
// retiming.
const test::ActivitySpec kWalk{"Walk", 0, 30, At(9, 0), At(20, 0)};

// A term stores its occurrence and entry counts beside the chain they describe. Both are compared
// with a fresh count, so that a path that links or unlinks an entry without adjusting them shows
// up. The entry chain starts with a head link that is no entry, hence the LinkNext before
// counting.
void ExpectCountsMatchRecount() {
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        SCOPED_TRACE(TermDay(term));
        EXPECT_EQ(TermOccurrenceCount(term), CountOccurrences(TermEntries(term)));
        EXPECT_EQ(TermEntryCount(term), CountLinks(LinkNext(TermEntries(term))));
    }
}

// The 23 days from Monday - 3 to Monday + 19 exist before the task does, so MakeTask itself has to
// reach them.
TEST_F(OccurrenceTest, ANewTaskReachesEveryExistingDayFromTodayOn) {
    Status status = 0;
    for (int offset = -3; offset < 20; ++offset) {
        views.shown.insert(static_cast<DayNumber>(kMonday + offset));
        DayEntryChain(static_cast<DayNumber>(kMonday + offset), status);
    }
    Handle task = MakeTask(kWalk, {});
    for (int offset = -3; offset < 20; ++offset) {
        DayNumber day = static_cast<DayNumber>(kMonday + offset);
        SCOPED_TRACE(offset);
        EXPECT_EQ(Activities(day), offset < 0 ? std::vector<Handle>{} : std::vector<Handle>{task});
    }
    ExpectCountsMatchRecount();
}

// The tasks are made in the order beta, Alpha, Gym and listed as Alpha, beta, Gym. A plain byte
// comparison would put Gym before beta, so the name order ignores case.
TEST_F(OccurrenceTest, ANewDayGetsItsTasksInNameOrder) {
    // Both want the same 30 minutes; the one earlier in name order gets them.
    Handle later = MakeTask({"beta", 0, 30, At(9, 0), At(20, 0)}, {});
    Handle earlier = MakeTask({"Alpha", 0, 30, At(9, 0), At(20, 0)}, {});
    Handle weekly = MakeTask({"Gym", 0, 30, At(9, 0), At(20, 0)}, {2, 1 << 2});  // Tuesdays
    Status status = 0;
    DayEntryChain(kMonday + 1, status);
    EXPECT_EQ(Activities(kMonday + 1), (std::vector<Handle>{earlier, later, weekly}));
    // Alpha takes 9:00 to 9:30, which pushes beta to 9:30 and Gym to 10:00.
    EXPECT_EQ(Begins(kMonday + 1), (std::vector<int>{At(9, 0), At(9, 30), At(10, 0)}));
    DayEntryChain(kMonday + 2, status);
    EXPECT_EQ(Activities(kMonday + 2), (std::vector<Handle>{earlier, later}));
    DayEntryChain(kMonday - 1, status);
    EXPECT_EQ(Activities(kMonday - 1), std::vector<Handle>{});
    ExpectCountsMatchRecount();
}

TEST_F(OccurrenceTest, AnExceptionDayIsNeitherFilledNorEmptied) {
    Handle task = MakeTask(kWalk, {});
    Status status = 0;
    DayNumber cancelled = kMonday + 2;
    ASSERT_EQ(AddException(task, cancelled, 0, status), 1);
    LocalRef term = FindOrCreateTerm(cancelled, status);
    EXPECT_EQ(Activities(cancelled), std::vector<Handle>{});
    // Zero is a refusal here, not a failure: status stays 0, as the last check of the test
    // confirms.
    EXPECT_EQ(CreateOccurrence(task, cancelled, term, status), 0);
    LocalRef other = Place({"Other", At(9, 0), 30, 0, 0, FixedTime}, cancelled);
    // The day holds an event of another activity, which the removal has to leave alone. As the
    // exception explains why the task has no occurrence here, its absence is no internal error.
    EXPECT_EQ(RemoveOccurrence(task, cancelled, Term(cancelled)), 0);
    EXPECT_EQ(Entries(cancelled), std::vector<LocalRef>{other});
    EXPECT_EQ(status, 0);
}

TEST_F(OccurrenceTest, PastDaysLoseOccurrencesTheRuleNoLongerGives) {
    Handle task = MakeTask(kWalk, {1, 0, 1, 0, kMonday - 5, kMonday + 10});
    Status status = 0;
    // A past day gets no occurrences, so Today is moved onto each of these days while it is built
    // and set to Monday afterwards.
    std::vector<DayNumber> past{kMonday - 5, kMonday - 4, kMonday - 2};
    for (DayNumber day : past) {
        Today = day;
        DayEntryChain(day, status);
    }
    Today = kMonday;
    ASSERT_EQ(Activities(kMonday - 4), std::vector<Handle>{task});
    // A rule that ends before the past day: the occurrence still goes.
    Handle rule = RuleHandle(task);
    // The rule starts on Monday - 5, so a last day of Monday - 6 leaves it no day at all. The
    // occurrence on Monday - 4 is still found and removed.
    SetRuleLastDay(LockRule(rule), kMonday - 6);
    UnlockRule(rule);
    EXPECT_EQ(RemoveOccurrence(task, kMonday - 4, Term(kMonday - 4)), 1);
    EXPECT_EQ(Activities(kMonday - 4), std::vector<Handle>{});
    // Today and later the rule decides.
    EXPECT_EQ(RemoveOccurrence(task, kMonday, FindOrCreateTerm(kMonday, status)), 0);
    // Monday - 5 and Monday - 2 still hold their occurrences; Monday - 4 was emptied above and has
    // to be passed over.
    RemoveTaskFromPastDays(task);
    for (DayNumber day : past)
        EXPECT_EQ(Activities(day), std::vector<Handle>{});
    ExpectCountsMatchRecount();
}

TEST_F(OccurrenceTest, RunningOutOfMemoryStopsFillingAndKeepsWhatWasPlaced) {
    Handle first = MakeTask({"A", 0, 30, At(9, 0), At(20, 0)}, {});
    Handle second = MakeTask({"B", 0, 30, At(9, 0), At(20, 0)}, {});
    Status status = 0;
    views.shown.insert(kMonday + 1);
    LocalRef term = FindOrCreateTerm(kMonday + 1, status);
    // Creating the term has already filled the day, so it is emptied again to let FillNewDay start
    // from nothing.
    for (Handle task : {first, second})
        RemoveTaskFromDays(task);
    ASSERT_EQ(Entries(kMonday + 1), std::vector<LocalRef>{});
    // An occurrence takes one block of the local heap. The first allocation serves A and the
    // second, for B, fails.
    FailNthAllocation(HeapKind::Local, 2);
    EXPECT_EQ(FillNewDay(term, status), 0);
    ClearAllocationFaults();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Activities(kMonday + 1), std::vector<Handle>{first});
    EXPECT_EQ(ui.Texts().back(), "*** Insufficient Memory ***\n\nUnable to create task occurrence");
    ExpectCountsMatchRecount();
}

// The task gets two kinds of exception: the occurrence moved from Monday + 1 to Monday + 3, which
// has an activity record of its own, and the cancelled Monday + 2, which has none. That is why
// ActivityCount drops by one and not by two.
TEST_F(OccurrenceTest, DeletingExceptionsFreesTheirActivities) {
    Handle task = MakeTask(kWalk, {});
    Status status = 0;
    LocalRef entry = LinkNext(DayEntryChain(kMonday + 1, status));
    MoveEntryToDay(entry, kMonday + 3, status);
    ASSERT_EQ(AddException(task, kMonday + 2, 0, status), 1);
    unsigned activities = ActivityCount;
    DeleteExceptions(task);
    EXPECT_EQ(ActivityCount, activities - 1);
    EXPECT_EQ(Activities(kMonday + 3), std::vector<Handle>{task});
    EXPECT_EQ(FindException(task, 0), 0);
    Handle rule = RuleHandle(task);
    const std::uint8_t* ruleBytes = LockRule(rule);
    EXPECT_EQ(RuleExceptionCount(ruleBytes), 0);
    // The emptied exception list stays attached to the rule, so a nonzero RuleExceptions does not
    // mean that there are exceptions; the count tells.
    EXPECT_NE(RuleExceptions(ruleBytes), 0);
    UnlockRule(rule);
    ExpectCountsMatchRecount();
}

// A new day's occurrences are placed all at once with one retime at the end. The day must come
// out as placing them one by one, each placement followed by a retime, made it: the same order,
// the same begins and the same selected entry, on random days of random tasks, today and later,
// empty or already holding events whose stored begins are not yet retimed.
class FillAsOneByOneTest : public test::EngineTest, public testing::WithParamInterface<unsigned> {
  protected:
    struct Shown {
        std::string title;
        int begin;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* out) {
            *out << shown.title << " " << shown.begin;
        }
    };
    // Titles stand for handles, since the two builds work on separately made stores. `selected`
    // stays empty when the day has no selected entry.
    struct Day {
        std::vector<Shown> entries;
        std::string selected;
    };

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    // Zero, for no time given, comes up in one draw of eight on average; otherwise 1 to 1500, so
    // that some times lie past the 1440 minutes of a day.
    int AnyTime() { return Pick(8) == 0 ? 0 : 1 + Pick(1500); }

    // Titles have three digits, so name order is number order: tasks run from t100 to at most
    // t159, held events from t180 to at most t185. No two activities of a store share a title,
    // which lets the comparison tell them apart.
    test::ActivitySpec AnyTask(int number) {
        test::ActivitySpec spec;
        spec.title = "t" + std::to_string(100 + number);
        const int durations[] = {0, 5, 15, 30, 45, 60, 90, 200, 700};
        spec.duration = durations[Pick(9)];
        // The two limits are drawn independently, so the window may be too short for the duration
        // or end before it begins.
        spec.earliest = AnyTime();
        spec.latestEnd = AnyTime();
        switch (Pick(6)) {
            case 0:
            case 1:
                spec.preferredBegin = 1 + Pick(1440);
                break;
            case 2:
                spec.preferredBegin = AnyTime();
                spec.flags = FixedTime;
                break;
            case 3:
                // Completed without a begin: it takes one at the first retime after its
                // placement. The program never completes a task's record (the loader clears
                // it), but placing many entries at once must place whatever it is given as
                // placing them one by one would.
                spec.preferredBegin = Pick(2) == 0 ? 0 : AnyTime();
                spec.flags =
                    static_cast<std::uint8_t>(Pick(2) == 0 ? Completed : Completed | FixedTime);
                break;
            default:
                break;
        }
        return spec;
    }

    // A store of random daily tasks and a day not yet built, which `build` builds.
    template <typename Build>
    Day BuildDay(unsigned seed, Build build) {
        ResetStore();
        Status status = 0;
        EXPECT_EQ(InitialiseStore(status), 1);
        ConnectEngine();
        // Seeding after the reset, with the draws in a fixed order and none in `build`, gives both
        // builds of a seed the same tasks, day and minute.
        random_.seed(seed);
        Today = kMonday;
        CurrentMinute = static_cast<MinuteOfDay>(1 + Pick(1440));
        const int tasks = 1 + Pick(60);
        for (int t = 0; t < tasks; ++t)
            MakeTask(AnyTask(t), {});
        const auto day = static_cast<DayNumber>(kMonday + (Pick(3) == 0 ? 0 : 1 + Pick(5)));
        // Without a filler the day comes into being with just the held events, so that `build`
        // alone places the occurrences.
        SetDayFiller(nullptr);
        const int held = Pick(3) == 0 ? Pick(6) : 0;
        for (int e = 0; e < held; ++e)
            Append(AnyTask(80 + e), day,
                   static_cast<MinuteOfDay>(Pick(4) == 0 ? 0 : Pick(2000) - 500));
        LocalRef term = FindOrCreateTerm(day, status);
        ConnectEngine();
        build(term);
        EXPECT_EQ(status, 0);
        Day built;
        for (LocalRef entry : Entries(day))
            built.entries.push_back({ActivityName(EntryActivity(entry)), EntryBegin(entry)});
        if (TermSelectedEntry(term) != 0)
            built.selected = ActivityName(EntryActivity(TermSelectedEntry(term)));
        return built;
    }

    std::mt19937 random_;
};

TEST_P(FillAsOneByOneTest, RandomDaysComeOutAsPlacedOneByOne) {
    // Seeds 1 to 5 cover 1000 to 1099 up to 5000 to 5099, so no day is tried twice.
    for (unsigned round = 0; round < 100; ++round) {
        const unsigned seed = GetParam() * 1000 + round;
        const Day all = BuildDay(seed, [](LocalRef term) {
            Status status = 0;
            EXPECT_EQ(FillNewDay(term, status), 1);
        });
        const Day oneByOne = BuildDay(seed, [](LocalRef term) {
            Status status = 0;
            for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
                CreateOccurrence(LinkItem(link), TermDay(term), term, status);
        });
        ASSERT_EQ(all.entries, oneByOne.entries) << "seed " << seed;
        ASSERT_EQ(all.selected, oneByOne.selected) << "seed " << seed;
        ExpectCountsMatchRecount();
    }
    ResetStore();  // its completed task records are for this test only
    Status status = 0;
    ASSERT_EQ(InitialiseStore(status), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FillAsOneByOneTest, testing::Range(1u, 6u));

using OccurrenceDeathTest = OccurrenceTest;

TEST_F(OccurrenceDeathTest, BrokenCallsAreInternalErrors) {
    InstallUserInterface(nullptr);
    Handle task = MakeTask(kWalk, {});
    Status status = 0;
    views.shown.insert(kMonday + 1);
    LocalRef term = FindOrCreateTerm(kMonday + 1, status);
    LocalRef occurrence = LinkNext(TermEntries(term));
    EXPECT_EXIT(FillNewDay(0, status), testing::ExitedWithCode(0), "207-BETASCHE70");
    // The entry is unlinked behind the engine's back: the rule still gives the day and the term
    // still counts one occurrence, but the chain has none. Both calls below notice the mismatch
    // and exit, each in a child process, so this store goes on.
    RemoveEntry(occurrence);
    EXPECT_EXIT(RemoveOccurrence(task, kMonday + 1, term), testing::ExitedWithCode(0),
                "207-BETASCHE218");
    EXPECT_EXIT(CreateOccurrence(task, kMonday + 1, term, status), testing::ExitedWithCode(0),
                "207-BETASCHE143");
    // RemoveEntry neither freed the link nor lowered the count, so both are put right by hand.
    FreeLocal(occurrence);
    SetTermOccurrenceCount(term, 0);
}

}  // namespace
}  // namespace ov
