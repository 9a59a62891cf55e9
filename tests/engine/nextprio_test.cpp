/*
 * Checks the search for a task's nearest occurrence after or before a day, and the stepping
 * through weekday sets, which needs no store. The occurrence tests build a task with its rule
 * through the fixture and expect 0 where there is no neighbour. They also count the wait cursors
 * through the recording interface.
 */
#include "engine/nextprio.h"

#include <gtest/gtest.h>

#include "foundation/dates.h"
#include "foundation/today.h"
#include "tests/engine/fixture.h"

namespace ov {
namespace {

using test::kMonday;

using NextOccurrenceTest = test::EngineTest;

constexpr std::uint8_t kMondays = 1 << 1;

struct StepCase {
    const char* name;
    RuleFields rule;
    DayNumber from;
    DayNumber next;
    DayNumber prior;
};

TEST_F(NextOccurrenceTest, StepsToTheNeighbouringOccurrence) {
    // The start day itself is never the answer: the weekly Monday rule asked at kMonday + 7 gives
    // kMonday + 14 and kMonday. That prior day is Today, the earliest a prior occurrence may be.
    const StepCase cases[] = {
        {"weekly from its own day", {2, kMondays}, kMonday + 7, kMonday + 14, kMonday},
        {"rule starting in the future", {1, 0, 3, 0, kMonday + 30}, kMonday, kMonday + 30, 0},
        {"rule that has ended", {1, 0, 1, 0, kMonday - 30, kMonday - 1}, kMonday, 0, 0},
        {"prior never before today", {1, 0, 1, 0, kMonday - 30}, kMonday, kMonday + 1, 0},
        {"prior from past the last day",
         {1, 0, 1, 0, 0, kMonday + 5},
         kMonday + 40,
         0,
         kMonday + 5},
        {"no last day runs to the end of 2068",
         {8, 0, 1, 0, DateToDayNumber(12, 31, 2026)},
         DateToDayNumber(1, 1, 2068),
         kLastDay,
         DateToDayNumber(12, 31, 2067)},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Handle task = MakeTask({"T"}, c.rule);
        EXPECT_EQ(NextOccurrenceAfter(task, c.from), c.next);
        EXPECT_EQ(PriorOccurrenceBefore(task, c.from), c.prior);
    }
    // Each of the two searches shows the wait cursor once, so the six cases give 12.
    EXPECT_EQ(ui.waitCursors, 2 * static_cast<int>(std::size(cases)));
    EXPECT_EQ(ui.restoredCursors, ui.waitCursors);
}

TEST_F(NextOccurrenceTest, PriorOfNoDayIsNoneWithoutTheHourglass) {
    Handle task = MakeTask({"T"}, {});
    EXPECT_EQ(PriorOccurrenceBefore(task, 0), 0);
    EXPECT_EQ(ui.waitCursors, 0);
}

TEST(WeekdaySetTest, StepsToTheNearestDayOfTheSet) {
    // Bit 0 is Sunday, so 0x3E sets bits 1 to 5. A start day within the set is its own answer in
    // both directions: Wednesday stays, Saturday goes on to Monday and Sunday back to Friday.
    constexpr int kWorkdays = 0x3E;  // Monday to Friday
    const DayNumber saturday = kMonday + 5;
    const DayNumber sunday = kMonday + 6;
    const DayNumber wednesday = kMonday + 2;
    EXPECT_EQ(NextDayInWeekdaySet(kWorkdays, saturday), kMonday + 7);
    EXPECT_EQ(NextDayInWeekdaySet(kWorkdays, wednesday), wednesday);
    EXPECT_EQ(PreviousDayInWeekdaySet(kWorkdays, sunday), kMonday + 4);
    EXPECT_EQ(PreviousDayInWeekdaySet(kWorkdays, wednesday), wednesday);
    EXPECT_EQ(NextDayInWeekdaySet(1 << 0, kMonday), kMonday + 6);
    EXPECT_EQ(PreviousDayInWeekdaySet(1 << 6, kMonday), kMonday - 2);
    EXPECT_EQ(NextDayInWeekdaySet(0, kMonday), 0);
    EXPECT_EQ(PreviousDayInWeekdaySet(0, kMonday), 0);
}

}  // namespace
}  // namespace ov
