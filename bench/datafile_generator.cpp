/*
 * Builds a data file image in memory and returns its bytes. The Generator's constructor creates
 * the tasks with their rules, and Build then adds the days. For each day, Day asks Occurs which
 * rules fall on it, returns the day's entries and also writes exception days back into the shared
 * rules. The rules are therefore complete only after the last day, when Build sorts their
 * exceptions and serializes. The running activity count decides how far back the days go.
 */
#include "bench/datafile_generator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/dates.h"
#include "tests/support/datafile_image.h"

namespace ov::bench {
namespace {

constexpr int kTasks = 300;
constexpr int kOneOffsUpToToday = 28;
constexpr int kOneOffsAhead = 8;
constexpr int kDaysAhead = 42;
constexpr std::int16_t kChangedBegin = 1201;  // 20:00
// The rules start ten years before today, before any stored day.
constexpr int kRulesStart = 3650;

enum Flag : std::uint8_t { FixedTime = 0x02, Task = 0x04, Exception = 0x08 };

// Pads with zeros to five digits, so 42 becomes 00042; a longer number is kept whole.
std::string Numbered(const char* prefix, int number) {
    std::string digits = std::to_string(number);
    return prefix + std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

// The first day from `day` on that falls on `weekday`.
std::uint16_t OnWeekday(std::uint16_t day, int weekday) {
    while (Weekday(day) != weekday)
        ++day;
    return day;
}

// A daily task, a weekday task, tasks every 90 to 200 days, tasks on one weekday every 10 to 30
// weeks, monthly tasks on a day of the month and on a k-th weekday, annual tasks: about four
// occurrences a day in all.
test::RuleImage RuleFor(int task, std::uint16_t start) {
    test::RuleImage rule;
    rule.id = static_cast<std::uint16_t>(task + 1);
    rule.hasExceptionList = true;
    rule.firstDay = start;
    if (task == 0) {
        rule.kind = 1;
    } else if (task == 1) {
        rule.kind = 2;
        // Bits 1 to 5, Monday to Friday; bit 0 is Sunday.
        rule.weekdays = 0x3E;
    } else if (task < 100) {
        rule.kind = 1;
        // Task 2 gets 90 + 14 = 104 days and starts two days after `start`, so the long intervals
        // do not all fall together.
        rule.interval = static_cast<std::uint16_t>(90 + task * 7 % 111);
        rule.firstDay = static_cast<std::uint16_t>(start + task % rule.interval);
    } else if (task < 200) {
        rule.kind = 2;
        rule.weekdays = static_cast<std::uint8_t>(1 << (task % 7));
        rule.interval = static_cast<std::uint16_t>(10 + task % 21);
        // The first day is moved onto the rule's own weekday, so it is itself an occurrence and
        // whole weeks are counted from it. Task 100 gets Tuesday, every 26 weeks.
        rule.firstDay = OnWeekday(static_cast<std::uint16_t>(start + task % 70), task % 7);
    } else if (task < 230) {
        rule.kind = 4;
        // Bit 0 is the 1st, and the days stop at the 28th, which every month has. Task 200 falls
        // on the 5th.
        rule.daySet = 1u << (task % 28);
    } else if (task < 260) {
        rule.kind = 4;
        // The top bit switches the low 28 bits to weekdays, seven per week of the month: task 230
        // sets bit 6, the first Saturday.
        rule.daySet = 0x80000000u | (1u << (task % 28));
    } else {
        rule.kind = 8;
        rule.firstDay = static_cast<std::uint16_t>(start + task * 37 % 365);
    }
    return rule;
}

// The rule shapes above, read as the scheduler reads them.
bool Occurs(const test::RuleImage& rule, std::uint16_t day) {
    if (day < rule.firstDay) return false;
    const int since = day - rule.firstDay;
    const CalendarDate date = DayNumberToDate(day);
    switch (rule.kind) {
        case 1:
            return since % rule.interval == 0;
        case 2:
            return (rule.weekdays & (1 << Weekday(day))) != 0 && since / 7 % rule.interval == 0;
        case 4:
            if ((rule.daySet & 0x80000000u) == 0)
                return (rule.daySet & (1u << (date.day - 1))) != 0;
            // A fifth week would give bits 28 to 34, running into the flag in bit 31 and past the
            // end of the word.
            return WeekOfMonth(date.day) <= 4 &&
                   (rule.daySet & (1u << ((WeekOfMonth(date.day) - 1) * 7 + Weekday(day)))) != 0;
        default: {
            const CalendarDate first = DayNumberToDate(rule.firstDay);
            return date.month == first.month && date.day == first.day;
        }
    }
}

class Generator {
  public:
    explicit Generator(const LargeFileShape& shape) : today_(shape.today) {
        image_.lastSaveDay = today_;
        for (int t = 0; t < kTasks; ++t) {
            test::TaskImage task;
            task.activity.title = Numbered("Task ", t);
            task.activity.flags = Task;
            task.activity.duration = static_cast<std::uint16_t>(15 + t % 60);
            task.activity.earliest = 421;    // 7:00
            task.activity.latestEnd = 1321;  // 22:00
            task.rule = RuleFor(t, static_cast<std::uint16_t>(today_ - kRulesStart));
            image_.tasks.push_back(std::move(task));
        }
        activities_ = kTasks;
    }

    std::vector<std::uint8_t> Build(int activities) {
        // The days ahead come first, so that their activities are already counted when the loop
        // below decides how far back to go.
        std::vector<test::TermImage> ahead;
        for (int d = 1; d <= kDaysAhead; ++d) {
            const auto day = static_cast<std::uint16_t>(today_ + d);
            const int weekday = Weekday(day);
            if (weekday != 0 && weekday != 6) ahead.push_back(Day(day, kOneOffsAhead));
        }
        std::vector<test::TermImage> past;
        // The target is tested between whole days, so the last day can overshoot it. The tasks and
        // 30 weekdays ahead already make 540 activities before changed occurrences; a smaller
        // target stores no day up to today.
        for (auto day = today_; activities_ < activities && day > 1; --day)
            past.push_back(Day(day, kOneOffsUpToToday));
        // The past was gathered newest first; reading it backwards puts all days in ascending
        // order.
        image_.terms.assign(past.rbegin(), past.rend());
        image_.terms.insert(image_.terms.end(), ahead.begin(), ahead.end());
        // Exception days were noted in building order, ahead and then backwards from today, so
        // they need sorting.
        for (test::TaskImage& task : image_.tasks)
            std::sort(task.rule.exceptionDays.begin(), task.rule.exceptionDays.end());
        return image_.Bytes();
    }

  private:
    test::TermImage Day(std::uint16_t day, int oneOffs) {
        test::TermImage term;
        term.day = day;
        std::vector<int> occurring;
        for (int t = 0; t < kTasks; ++t)
            if (Occurs(image_.tasks[t].rule, day)) occurring.push_back(t);
        const int count = static_cast<int>(occurring.size());
        // Neighbouring picks modulo the count, so one occurrence is never both changed and
        // cancelled. With four occurrences on day 17006, the changed one is at index 3 and the
        // cancelled one at index 0.
        const int changed = day % 2 == 0 && count > 0 ? occurring[day / 2 % count] : -1;
        const int cancelled = day % 7 == 3 && count > 1 ? occurring[(day / 2 + 1) % count] : -1;
        for (int t : occurring) {
            if (t == changed || t == cancelled) {
                image_.tasks[t].rule.exceptionDays.push_back(day);
                continue;
            }
            // The reference is the rule's id, one above the index. Minutes count from 1, so 481 is
            // 8:00.
            term.entries.push_back({static_cast<std::uint16_t>(t + 1), 481, {}});
        }
        for (int j = 0; j < oneOffs; ++j) {
            test::ActivityImage activity;
            activity.title = Numbered("Activity ", (day * kOneOffsUpToToday + j) % 100000);
            activity.duration = static_cast<std::uint16_t>(10 + j % 4 * 5);
            // Half an hour apart: the last of 28 begins at 1291, which is 21:30.
            activity.preferredBegin = static_cast<std::uint16_t>(481 + j * 30);
            term.entries.push_back({0, static_cast<std::int16_t>(481 + j * 30), activity});
        }
        activities_ += oneOffs;
        if (changed >= 0) {
            // The changed occurrence keeps the task's title and duration but becomes an activity
            // of its own, tied to the task by number and to the day it replaces.
            test::ActivityImage exception = image_.tasks[changed].activity;
            exception.flags = Exception | FixedTime;
            exception.preferredBegin = kChangedBegin;
            exception.taskRef = static_cast<std::uint16_t>(changed + 1);
            exception.exceptionDay = day;
            term.entries.push_back({0, kChangedBegin, exception});
            ++activities_;
        }
        return term;
    }

    std::uint16_t today_;
    test::FileImage image_;
    int activities_ = 0;
};

}  // namespace

std::vector<std::uint8_t> LargeDataFile(const LargeFileShape& shape) {
    return Generator(shape).Build(shape.activities);
}

}  // namespace ov::bench
