#include "bench/datafile_generator.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "tests/support/datafile_image.h"

namespace ov::bench {
namespace {

constexpr int kDays = 2000;
constexpr int kTasks = 300;
constexpr int kExceptionsPerTask = 7;  // 2,100 slots, of which the first 2,000 are used
constexpr int kExceptions = 2000;
constexpr int kOneOffsPerDay = 10;
constexpr int kOccurrencesPerDay = 4;
constexpr std::uint16_t kFirstDay = 16000;

std::uint16_t DayAt(int index) {
    return static_cast<std::uint16_t>(kFirstDay + index);
}

std::string Numbered(const char* prefix, int number) {
    std::string digits = std::to_string(number);
    return prefix + std::string(5 - digits.size(), '0') + digits;
}

test::RuleImage RuleFor(int task) {
    test::RuleImage rule;
    rule.id = static_cast<std::uint16_t>(task + 1);
    rule.firstDay = kFirstDay;
    switch (task % 5) {
        case 0:
            rule.kind = 1;
            break;
        case 1:
            rule.kind = 2;
            rule.weekdays = 0x3E;
            break;
        case 2:
            rule.kind = 4;
            rule.daySet = 1u << (task % 28);
            break;
        case 3:
            rule.kind = 4;
            rule.daySet = 0x80000000u | (1u << (task % 28));
            break;
        default:
            rule.kind = 8;
            break;
    }
    return rule;
}

// The day index of the k-th changed occurrence of a task: distinct for each k.
int ExceptionDay(int task, int k) {
    return (task * 13 + k * 283) % kDays;
}

}  // namespace

std::vector<std::uint8_t> LargeDataFile() {
    test::FileImage image;
    image.lastSaveDay = DayAt(kDays / 2);
    std::set<std::pair<int, int>> changed;  // (day index, task)
    for (int e = 0; e < kExceptions; ++e)
        changed.insert({ExceptionDay(e % kTasks, e / kTasks), e % kTasks});

    for (int t = 0; t < kTasks; ++t) {
        test::TaskImage task;
        task.activity.title = Numbered("Task ", t);
        task.activity.flags = 0x04;
        task.activity.duration = static_cast<std::uint16_t>(15 + t % 60);
        task.rule = RuleFor(t);
        task.rule.hasExceptionList = true;
        for (int k = 0; k < kExceptionsPerTask; ++k) {
            int day = ExceptionDay(t, k);
            if (changed.count({day, t}) != 0) task.rule.exceptionDays.push_back(DayAt(day));
        }
        std::sort(task.rule.exceptionDays.begin(), task.rule.exceptionDays.end());
        image.tasks.push_back(std::move(task));
    }

    int oneOff = 0;
    for (int d = 0; d < kDays; ++d) {
        test::TermImage term;
        term.day = DayAt(d);
        for (int j = 0; j < kOccurrencesPerDay; ++j) {
            int t = (d * kOccurrencesPerDay + j) % kTasks;
            if (changed.count({d, t}) == 0)
                term.entries.push_back({static_cast<std::uint16_t>(t + 1), 481, {}});
        }
        for (int j = 0; j < kOneOffsPerDay; ++j, ++oneOff) {
            test::ActivityImage activity;
            activity.title = Numbered("Activity ", (oneOff * 7919) % 20000);
            activity.duration = static_cast<std::uint16_t>(10 + j * 5);
            activity.preferredBegin = static_cast<std::uint16_t>(481 + j * 60);
            term.entries.push_back({0, static_cast<std::int16_t>(481 + j * 60), activity});
        }
        for (auto it = changed.lower_bound({d, 0}); it != changed.end() && it->first == d; ++it) {
            test::ActivityImage exception = image.tasks[it->second].activity;
            exception.flags = 0x08 | 0x02;
            exception.taskRef = static_cast<std::uint16_t>(it->second + 1);
            exception.exceptionDay = term.day;
            term.entries.push_back({0, 1201, exception});
        }
        image.terms.push_back(std::move(term));
    }
    return image.Bytes();
}

}  // namespace ov::bench
