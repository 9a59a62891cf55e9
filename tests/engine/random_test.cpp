// A seeded random run of placements, removals, moves and swaps over the days around Today, with
// the clock ticking between steps; after every step the store is sound and every retimed day
// shows what the views rely on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/deletion.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "tests/engine/fixture.h"
#include "tests/support/store_check.h"

namespace ov {
namespace {

using test::ActivitySpec;
using test::At;
using test::kMonday;

constexpr int kFirstOffset = -2;  // the days of the run: Today - 2 .. Today + 5
constexpr int kDays = 8;
// Limits PlaceOne only; a move can still take a day above 12.
constexpr unsigned kMostEntriesPerDay = 12;

class RandomRunTest : public test::EngineTest, public testing::WithParamInterface<unsigned> {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        CurrentMinute = At(8, 0);
        MakeTask({"Daily", 0, 30, At(7, 0), At(22, 0)}, {});
        MakeTask({"Gym", At(18, 0), 60, At(6, 0), At(22, 0)}, {2, 0x2A});  // Mon, Wed, Fri
        MakeTask({"Pills", At(8, 0), 5, 0, 0, FixedTime}, {1, 0, 2});
    }

    // Gives 0 to count - 1, so count must be at least 1. The standard fixes the output of mt19937
    // but not that of the distribution, so a seed is sure to repeat its run only with the same
    // standard library.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    DayNumber AnyDay() { return static_cast<DayNumber>(Today + kFirstOffset + Pick(kDays)); }

    // Durations run from 5 to 124 minutes. The limits are drawn independently, so earliest can be
    // 15:00 with a latest end of 14:30, and such impossible windows are part of the run. Four
    // kinds are equally likely: preferred begin, fixed, completed and plain floating.
    ActivitySpec AnyActivity() {
        ActivitySpec spec;
        spec.title = "act" + std::to_string(Pick(1000));
        spec.duration = 5 + Pick(120);
        spec.earliest = Chance(80) ? At(6 + Pick(10), 0) : 0;
        spec.latestEnd = Chance(85) ? At(14 + Pick(9), 30) : 0;
        switch (Pick(4)) {
            case 0:
                spec.preferredBegin = At(7 + Pick(12), 15);
                break;
            case 1:
                spec.preferredBegin = At(6 + Pick(14), 0);
                spec.flags = FixedTime;
                break;
            case 2:
                spec.flags = Completed;
                break;
            default:
                break;
        }
        return spec;
    }

    // An entry of a random day of the run, or 0 when that day has none.
    LocalRef AnyEntry() {
        std::vector<LocalRef> entries = Entries(AnyDay());
        // Pick(0) would ask for the range 0 to -1, which the distribution does not allow.
        if (entries.empty()) return 0;
        return entries[static_cast<std::size_t>(Pick(static_cast<int>(entries.size())))];
    }

    void PlaceOne() {
        DayNumber day = AnyDay();
        if (Entries(day).size() >= kMostEntriesPerDay) return;
        ActivitySpec spec = AnyActivity();
        Status status = 0;
        // Built by hand instead of with Place, because a completed entry needs its begin set
        // before PlaceEntry sees it.
        LocalRef entry = AllocLocal(status, kLongLink);
        SetEntryActivity(entry, MakeActivity(spec, day));
        // A completed event is placed by the begin it already has.
        if ((spec.flags & Completed) != 0) SetEntryBegin(entry, At(6 + Pick(14), 30));
        ASSERT_EQ(PlaceEntry(entry, day, status), 1);
    }

    void RemoveOne() {
        LocalRef entry = AnyEntry();
        if (entry == 0) return;
        std::uint8_t flags = ActivityFlags(EntryActivity(entry));
        Status status = 0;
        // An occurrence shares its activity with the task's other days, so it is cancelled for
        // this day rather than deleted.
        if ((flags & Task) != 0) {
            ASSERT_EQ(CancelOccurrence(entry, status), 1);
        } else if ((flags & Exception) != 0) {
            DeleteException(entry);
        } else {
            DeleteActivityEntry(entry);
        }
    }

    void MoveOne() {
        LocalRef entry = AnyEntry();
        if (entry == 0) return;
        DayNumber day = AnyDay();
        Status status = 0;
        ASSERT_EQ(MoveEntryToDay(entry, day, status), day);
    }

    void SwapOne() {
        LocalRef first = AnyEntry();
        if (first == 0 || LinkNext(first) == 0) return;
        // The head is looked up before the swap and still leads the chain after it, as two entries
        // behind it change places. A result of 0 means the swap did not adjust the begins and the
        // day needs a retime.
        LocalRef chain = FindChainHead(first);
        if (SwapAdjacentEntries(first, LinkNext(first)) == 0) RetimeDay(chain);
    }

    void Tick() {
        CurrentMinute = static_cast<MinuteOfDay>(CurrentMinute + 1 + Pick(45));
        // Minutes run from 1 to 1440. From 1430 a tick of 20 gives 1450, which becomes minute 10
        // of the next day, and the days of the run move along with Today.
        if (CurrentMinute > 1440) {
            CurrentMinute = static_cast<MinuteOfDay>(CurrentMinute - 1440);
            ++Today;
        }
        Status status = 0;
        RetimeDay(DayEntryChain(Today, status));
        ASSERT_EQ(status, 0);
    }

    void Step() {
        switch (Pick(5)) {
            case 0:
            case 1:
                PlaceOne();
                break;
            case 2:
                RemoveOne();
                break;
            case 3:
                MoveOne();
                break;
            default:
                SwapOne();
                break;
        }
        // A tick averages 23 minutes, so 500 steps with a tick after about half of them carry the
        // clock on by about four days.
        if (Chance(50)) Tick();
    }

    std::mt19937 random_;
};

struct Seen {
    int begin;
    std::uint8_t flags;
    int preferredBegin;
};

Seen Look(LocalRef entry) {
    Handle activity = EntryActivity(entry);
    const std::uint8_t* bytes = LockRecord(activity);
    Seen seen{EntryBegin(entry), Flags(bytes), PreferredBegin(bytes)};
    UnlockRecord(activity);
    return seen;
}

// Retimes every day and checks what the views rely on of the result.
void ExpectRetimedDaysHoldTheirPromises() {
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        DayNumber day = TermDay(term);
        // Magnitudes only: a retime may change the sign of a completed begin, which is its mark,
        // but not the time or the order.
        std::vector<int> completedBefore;
        for (LocalRef e = LinkNext(TermEntries(term)); e != 0; e = LinkNext(e)) {
            if ((Look(e).flags & Completed) != 0)
                completedBefore.push_back(std::abs(Look(e).begin));
        }
        RetimeDay(TermEntries(term));
        std::vector<int> completedAfter;
        for (LocalRef e = LinkNext(TermEntries(term)); e != 0; e = LinkNext(e)) {
            Seen seen = Look(e);
            if ((seen.flags & Completed) != 0) {
                completedAfter.push_back(std::abs(seen.begin));
                continue;
            }
            // An open entry of today may begin before the current minute only if it is marked.
            if (day == Today) {
                EXPECT_TRUE(seen.begin < 0 || seen.begin >= CurrentMinute) << seen.begin;
            }
            if (day < Today) {
                EXPECT_LT(seen.begin, 0) << "past day " << day;
            }
            // Without a preferred begin a fixed event is timed by its earliest, so there is no set
            // begin to compare with.
            if ((seen.flags & FixedTime) != 0 && seen.preferredBegin != 0) {
                EXPECT_EQ(std::abs(seen.begin), seen.preferredBegin) << "day " << day;
            }
        }
        EXPECT_EQ(completedAfter, completedBefore) << "day " << day;
        EXPECT_EQ(TermOccurrenceCount(term), CountOccurrences(TermEntries(term)));
    }
}

TEST_P(RandomRunTest, ThousandsOfStepsKeepTheStoreSound) {
    random_.seed(GetParam());
    for (int step = 0; step < 500; ++step) {
        Step();
        // Checked before the retiming below, so a fault is pinned on the step itself.
        ASSERT_EQ(test::CheckStore(), std::vector<std::string>{});
        ExpectRetimedDaysHoldTheirPromises();
        // EXPECT failures, and ASSERTs inside the step helpers, do not end this loop; this stops
        // it at the first bad step and names that step.
        if (HasFailure()) FAIL() << "step " << step;
        views.repaints.clear();
    }
}

std::string SeedName(const testing::TestParamInfo<unsigned>& row) {
    return "Seed" + std::to_string(row.param);
}

// The end of Range is excluded, which gives seeds 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRunTest, testing::Range(1u, 9u), SeedName);

}  // namespace
}  // namespace ov
