// Timings of the engine's hot paths: the minute retime, filling a new day with many tasks and
// a next-occurrence search that runs to the last day.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/betasche.h"
#include "engine/nextprio.h"
#include "engine/sched.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"

namespace ov {
namespace {

constexpr DayNumber kToday = 17003;
constexpr MinuteOfDay At(int hour, int minute) {
    return static_cast<MinuteOfDay>(hour * 60 + minute + 1);
}

struct Times {
    int preferredBegin;
    int duration;
    int earliest;
    int latestEnd;
    std::uint8_t flags;
};

void FreshStore() {
    ResetStore();
    Status status = 0;
    InitialiseStore(status);
    ConnectEngine();
    Today = kToday;
    CurrentMinute = At(12, 0);
}

Handle NewActivity(int index, const Times& times) {
    Status status = 0;
    Handle activity = AllocGlobal(status, kActivitySize);
    Handle name = AssignName(0, "activity " + std::to_string(index), status);
    std::uint8_t* bytes = LockRecord(activity);
    SetNameHandle(bytes, name);
    SetPreferredBegin(bytes, static_cast<MinuteOfDay>(times.preferredBegin));
    SetDuration(bytes, static_cast<std::int16_t>(times.duration));
    SetEarliest(bytes, static_cast<MinuteOfDay>(times.earliest));
    SetLatestEnd(bytes, static_cast<MinuteOfDay>(times.latestEnd));
    SetFlags(bytes, times.flags);
    UnlockRecord(activity);
    return activity;
}

// A working day's mix: mostly floating events, some with preferred begins, some fixed.
Times MixedTimes(int index) {
    switch (index % 4) {
        case 0:
            return {0, 5 + index % 40, At(7, 0), At(22, 0), 0};
        case 1:
            return {At(8 + index % 12, 0), 15, At(7, 0), At(22, 0), 0};
        case 2:
            return {At(7 + index % 14, 30), 10, 0, 0, FixedTime};
        default:
            return {0, 20, At(9, 0), 0, 0};
    }
}

LocalRef DayWithEntries(DayNumber day, int count) {
    Status status = 0;
    LocalRef term = FindOrCreateTerm(day, status);
    LocalRef last = TermEntries(term);
    for (int i = 0; i < count; ++i) {
        Handle activity = NewActivity(i, MixedTimes(i));
        AddToActivityList(activity, day, status);
        LocalRef entry = AllocLocal(status, kLongLink);
        SetEntryActivity(entry, activity);
        InsertLinkAfter(entry, last);
        last = entry;
    }
    SetTermEntryCount(term, static_cast<std::uint16_t>(count));
    return TermEntries(term);
}

void BM_RetimeDay(benchmark::State& state) {
    FreshStore();
    CurrentMinute = At(12, 0);
    LocalRef chain = DayWithEntries(kToday, static_cast<int>(state.range(0)));
    RetimeDay(chain);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RetimeDay(chain));
    }
    ResetStore();
}
BENCHMARK(BM_RetimeDay)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

Handle NewTask(int index, std::uint8_t kind, std::uint8_t weekdays) {
    Status status = 0;
    Handle task = NewActivity(index, MixedTimes(index));
    std::uint8_t* bytes = LockRecord(task);
    SetFlags(bytes, static_cast<std::uint8_t>(Flags(bytes) | Task));
    Handle rule = AllocGlobal(status, kRuleSize);
    SetTaskRef(bytes, rule);
    UnlockRecord(task);
    std::uint8_t* ruleBytes = LockRule(rule);
    SetRuleKind(ruleBytes, kind);
    SetRuleInterval(ruleBytes, 1);
    SetRuleWeekdays(ruleBytes, weekdays);
    SetRuleDaySet(ruleBytes, 0x7FFFFFFF);
    // A year back to the day, so that the annual kind falls on the filled day too.
    CalendarDate date = DayNumberToDate(kToday + 1);
    SetRuleFirstDay(ruleBytes, DateToDayNumber(date.month, date.day, date.year - 1));
    UnlockRule(rule);
    AddTask(task, status);
    AddToActivityList(task, kTaskSlot, status);
    return task;
}

void EmptyTerm(LocalRef term) {
    LocalRef chain = TermEntries(term);
    while (LinkNext(chain) != 0) {
        LocalRef entry = LinkNext(chain);
        UnlinkLink(entry);
        FreeLocal(entry);
    }
    SetTermEntryCount(term, 0);
    SetTermOccurrenceCount(term, 0);
    SetTermSelectedEntry(term, 0);
}

// 300 tasks. Argument 1: of every rule kind, each occurring on the new day (the worst case);
// argument 7: weekly tasks spread over the seven weekdays, so about one in seven occurs.
void BM_FillNewDay(benchmark::State& state) {
    FreshStore();
    const std::uint8_t kinds[] = {EveryNDays, Weekly, Monthly, Annually};
    for (int i = 0; i < 300; ++i) {
        if (state.range(0) == 1) {
            NewTask(i, kinds[i % 4], 0x7F);
        } else {
            NewTask(i, Weekly, static_cast<std::uint8_t>(1 << (i % 7)));
        }
    }
    Status status = 0;
    LocalRef term = FindOrCreateTerm(kToday + 1, status);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTerm(term);
        state.ResumeTiming();
        benchmark::DoNotOptimize(FillNewDay(term, status));
    }
    state.counters["entries"] = TermEntryCount(term);
    ResetStore();
}
BENCHMARK(BM_FillNewDay)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

// Monthly on the 30th, only in Februaries: the search tests every day up to 31 December 2068.
void BM_NextOccurrenceNeverAgain(benchmark::State& state) {
    FreshStore();
    Handle task = NewTask(0, Monthly, 0);
    std::uint8_t* bytes = LockRecord(task);
    Handle rule = TaskRef(bytes);
    UnlockRecord(task);
    std::uint8_t* ruleBytes = LockRule(rule);
    SetRuleInterval(ruleBytes, 12);
    SetRuleDaySet(ruleBytes, Bit32(29));
    SetRuleFirstDay(ruleBytes, DateToDayNumber(2, 1, 2026));
    UnlockRule(rule);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextOccurrenceAfter(task, kToday));
    }
    ResetStore();
}
BENCHMARK(BM_NextOccurrenceNeverAgain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
