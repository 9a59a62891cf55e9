/*
 * Looks for a day by testing candidates one after another, forwards or backwards. The two task
 * searches ask OccursOn about each day between the task's first and last day, with the hourglass
 * shown until they return; the two weekday searches test at most seven days by arithmetic alone.
 * All four answer with day 0 when nothing is found.
 */
#include "engine/nextprio.h"

#include "foundation/dates.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "store/beta.h"

namespace ov {
namespace {

constexpr int kEarliestReachableDay = 2300;

// The hourglass for the span of a day-by-day search.
class WaitCursor {
  public:
    WaitCursor() : previous_(UI().ShowWaitCursor()) {}
    ~WaitCursor() { UI().RestoreCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    int previous_;
};

bool InSet(int weekdaySet, int weekday) {
    return (weekdaySet & (1 << weekday)) != 0;
}

}  // namespace

DayNumber NextOccurrenceAfter(Handle task, DayNumber day) {
    WaitCursor hourglass;
    int first = TaskFirstDay(task);
    // A last day of 0 means the task has no end, so kLastDay bounds the search.
    int last = TaskLastDay(task) != 0 ? TaskLastDay(task) : kLastDay;
    int candidate = day + 1;
    if (first >= candidate) candidate = first;
    for (; candidate <= last; ++candidate) {
        if (OccursOn(task, static_cast<DayNumber>(candidate))) {
            return static_cast<DayNumber>(candidate);
        }
    }
    return 0;
}

DayNumber PriorOccurrenceBefore(Handle task, DayNumber day) {
    if (day == 0) return 0;
    WaitCursor hourglass;
    int last = TaskLastDay(task);
    int candidate = day - 1;
    if (last != 0 && candidate >= last) candidate = last;
    int low = TaskFirstDay(task) != 0 ? TaskFirstDay(task) : kEarliestReachableDay;
    // Today is a lower bound as well, so an occurrence in the past is not found.
    for (; candidate >= Today && candidate >= low; --candidate) {
        if (OccursOn(task, static_cast<DayNumber>(candidate))) {
            return static_cast<DayNumber>(candidate);
        }
    }
    return 0;
}

DayNumber NextDayInWeekdaySet(int weekdaySet, DayNumber day) {
    int weekday = Weekday(day);
    // Offset 0 comes first: a day already in the set is its own answer.
    for (int offset = 0; offset < 7; ++offset) {
        if (InSet(weekdaySet, (weekday + offset) % 7)) return static_cast<DayNumber>(day + offset);
    }
    return 0;
}

DayNumber PreviousDayInWeekdaySet(int weekdaySet, DayNumber day) {
    int weekday = Weekday(day);
    for (int offset = 0; offset < 7; ++offset) {
        // Adding 7 keeps the dividend positive: weekday 1 with offset 3 gives 5.
        if (InSet(weekdaySet, (weekday + 7 - offset) % 7)) {
            return static_cast<DayNumber>(day - offset);
        }
    }
    return 0;
}

}  // namespace ov
