// Loading and saving the large data file. The save's flush to the disk is timed apart
// (flush_ms) and left out of the save's own time; peak_rss_MB is the process's peak.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/datafile_generator.h"
#include "datafile/filesearch.h"
#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "foundation/atomicfile.h"
#include "foundation/today.h"
#include "store/state.h"
#include "tests/support/scratch.h"

namespace ov::bench {
namespace {

// Times three steps over one global store: reading the data file into it, writing it back to disk,
// and building the file's image without that write. The file comes from one generated directory,
// which the first benchmark to ask for it creates and the others share. Each benchmark connects
// the engine and sets Today before it touches the store. The save and image runs load the store
// once, outside their timed loops.
double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200.0.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A directory holding the large TIMEDATA.PAK, made once for the run and removed at its end.
const std::string& DataDirectory() {
    static const test::ScratchDirectory directory("ov-bench");
    // A static's initialiser runs once, on the first call, so later calls find the file already in
    // place. The flag exists just to trigger it.
    static const bool written = [] {
        std::vector<std::uint8_t> bytes = LargeDataFile();
        std::ofstream(directory.Path() + "/TIMEDATA.PAK", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return true;
    }();
    static_cast<void>(written);
    return directory.Path();
}

DataFile LoadFresh() {
    ResetStore();
    Status status = 0;
    InitialiseStore(status);
    const FileLocator locator = SearchDirectories({DataDirectory()});
    DataFile data = LocateDataFile(locator);
    // Timings over a store that failed to load would mean nothing, so the whole run ends here.
    if (LoadDataFile(data, locator, status) != 1) std::abort();
    return data;
}

void BM_LoadDataFile(benchmark::State& state) {
    ConnectEngine();
    Today = 17003;
    for (auto _ : state) {
        // The load has to start from a fresh store in each iteration; preparing one is kept off
        // the clock.
        state.PauseTiming();
        ResetStore();
        Status status = 0;
        InitialiseStore(status);
        FileLocator locator = SearchDirectories({DataDirectory()});
        state.ResumeTiming();
        DataFile data = LocateDataFile(locator);
        if (LoadDataFile(data, locator, status) != 1) state.SkipWithError("load failed");
    }
    state.counters["activities"] = ActivityCount;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

void BM_SaveDataFile(benchmark::State& state) {
    ConnectEngine();
    Today = 17003;
    DataFile data = LoadFresh();
    double flushMs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (WriteDataFile(data) != 1) state.SkipWithError("save failed");
        std::chrono::duration<double> total = std::chrono::steady_clock::now() - start;
        std::chrono::duration<double> flush = LastFlushDuration;
        // A save of 50 ms with a 30 ms flush counts as 20 ms here and adds 30 to flushMs, which is
        // averaged after the loop.
        state.SetIterationTime(total.count() - flush.count());
        flushMs += flush.count() * 1000;
    }
    state.counters["flush_ms"] = flushMs / static_cast<double>(state.iterations());
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_SaveDataFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DataFileImage(benchmark::State& state) {
    ConnectEngine();
    Today = 17003;
    LoadFresh();
    for (auto _ : state) {
        StampHeader();
        benchmark::DoNotOptimize(DataFileImage());
    }
}
BENCHMARK(BM_DataFileImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov::bench
