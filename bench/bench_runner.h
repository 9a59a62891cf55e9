#pragma once

// Google Benchmark's run of the benchmarks linked in, which also takes -h for --help.
namespace ov::bench {

int RunBenchmarks(int argc, char** argv);

}  // namespace ov::bench
