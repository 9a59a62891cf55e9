/*
 * Rewrites each -h to --help before the library parses the arguments, then runs the benchmarks, or
 * returns 1 when an argument is left unrecognized.
 */
#include "bench/bench_runner.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace ov::bench {

int RunBenchmarks(int argc, char** argv) {
    static char help[] = "--help";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "-h") argv[i] = help;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace ov::bench
