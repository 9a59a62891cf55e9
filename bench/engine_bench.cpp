// Timings of the engine's hot paths: the minute retime, filling a new day with many tasks (in
// an empty store and in the large data file's) and a next-occurrence search that runs to the
// last day.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/datafile_generator.h"
#include "bench/store_builder.h"
#include "datafile/pakload.h"
#include "engine/betasche.h"
#include "engine/nextprio.h"
#include "engine/sched.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"

namespace ov::bench {
namespace {

// A day that neither store holds yet.
constexpr DayNumber kFillDay = kToday + 100;

void BM_RetimeDay(benchmark::State& state) {
    FreshStore();
    LocalRef chain = DayWithEntries(kToday, static_cast<int>(state.range(0)));
    RetimeDay(chain);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RetimeDay(chain));
    }
    ResetStore();
}
BENCHMARK(BM_RetimeDay)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Tasks added to the store (argument 0: how many). Argument 1: 1, of every rule kind, each
// occurring on the new day (the worst case); 7, weekly tasks spread over the seven weekdays, so
// about one in seven occurs.
void AddTasks(const benchmark::State& state) {
    const std::uint8_t kinds[] = {EveryNDays, Weekly, Monthly, Annually};
    for (int i = 0; i < state.range(0); ++i) {
        if (state.range(1) == 1) {
            NewTask(i, kinds[i % 4], 0x7F, kFillDay);
        } else {
            NewTask(i, Weekly, static_cast<std::uint8_t>(1 << (i % 7)), kFillDay);
        }
    }
}

// Each occurrence placed on its own and the day retimed after each: the order of operations
// that filling a day is measured against.
int FillOneByOne(LocalRef term, Status& status) {
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
        CreateOccurrence(LinkItem(link), kFillDay, term, status);
    return status == 0 ? 1 : 0;
}

template <typename Fill>
void TimeFilling(benchmark::State& state, Fill fill) {
    Status status = 0;
    LocalRef term = FindOrCreateTerm(kFillDay, status);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTerm(term);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fill(term, status));
    }
    state.counters["entries"] = TermEntryCount(term);
    state.counters["days"] = TermCount();
    ResetStore();
}

void TaskArguments(benchmark::internal::Benchmark* bench) {
    bench->Args({300, 1})->Args({300, 7})->Args({1000, 1})->Args({3000, 1});
}

void BM_FillNewDay(benchmark::State& state) {
    FreshStore();
    AddTasks(state);
    TimeFilling(state, FillNewDay);
}
BENCHMARK(BM_FillNewDay)->Apply(TaskArguments)->Unit(benchmark::kMillisecond);

void BM_FillOneByOne(benchmark::State& state) {
    FreshStore();
    AddTasks(state);
    TimeFilling(state, FillOneByOne);
}
BENCHMARK(BM_FillOneByOne)->Apply(TaskArguments)->Unit(benchmark::kMillisecond);

// The same tasks beside the large data file (20,000 activities on some 700 days, 300 tasks of
// its own).
void BM_FillNewDayInTheLargeStore(benchmark::State& state) {
    FreshStore();
    Status status = 0;
    if (LoadDataImage(LargeDataFile(), false, status) != 1) state.SkipWithError("load failed");
    AddTasks(state);
    TimeFilling(state, FillNewDay);
}
BENCHMARK(BM_FillNewDayInTheLargeStore)
    ->Args({300, 1})
    ->Args({300, 7})
    ->Unit(benchmark::kMillisecond);

// Monthly on the 30th, only in Februaries: the search tests every day up to 31 December 2068.
void BM_NextOccurrenceNeverAgain(benchmark::State& state) {
    FreshStore();
    Handle task = NewTask(0, Monthly, 0, kFillDay);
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
}  // namespace ov::bench
