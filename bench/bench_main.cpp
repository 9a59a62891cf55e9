// The benchmarks' main: Google Benchmark's own, which also takes -h for --help.
#include "bench/bench_runner.h"

int main(int argc, char** argv) {
    return ov::bench::RunBenchmarks(argc, argv);
}
