// The desktop program's minute tick on a day of 500 entries: the timer message to the main
// window (retiming today, the title, the alarm scans) and the paint of today's window that it
// causes, on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench/bench_runner.h"
#include "bench/store_builder.h"
#include "foundation/clock.h"
#include "shell/mainwnd.h"
#include "tests/support/scheduler_window.h"
#include "tests/support/scratch.h"
#include "wsys/paint.h"
#include "wsys/queue.h"

// After the scheduler's headers: Qt's keyword macros would rename their fields.
#include <QApplication>

namespace ov::bench {
namespace {

LocalTime TimeAt(int minuteOfDay) {
    return LocalTime{2026, 7, 20, (minuteOfDay - 1) / 60, (minuteOfDay - 1) % 60};
}

FixedClock clock(TimeAt(At(9, 0)));
wsys::WindowHandle mainWindow = 0;

// The main window with the single view of today, made once for every run.
void OpenMainWindow() {
    FreshStore();
    InstallClock(&clock);
    mainWindow = test::OpenSchedulerWindow();
}

// One tick and what it leads to: the timer message and the paints it asks for.
[[gnu::noinline]] void Tick(int minute) {
    clock.Set(TimeAt(minute));
    wsys::SendMessage(mainWindow, wsys::MessageKind::Timer, kMinuteTimer, 0);
    wsys::ProcessUntilIdle();
}

// Ticks from 9:00 on, a minute apart, through two hours and back: floating events slide with
// the clock, so most of the visible rows change at every tick.
void BM_MinuteTick(benchmark::State& state) {
    FreshStore();
    DayWithEntries(kToday, static_cast<int>(state.range(0)));
    wsys::InvalidateWindow(mainWindow, true);
    wsys::ProcessUntilIdle();
    int tick = 0;
    for (auto _ : state)
        Tick(At(9, 0) + tick++ % 120);
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_MinuteTick)->Arg(500)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ov::bench

int main(int argc, char** argv) {
    // Static, so that it goes also when the benchmark library ends the run itself (--help).
    static const ov::test::ScratchDirectory runtime("ov-bench-runtime");
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    ov::bench::OpenMainWindow();
    return ov::bench::RunBenchmarks(argc, argv);
}
