// The benchmarks' main: Google Benchmark's own, which also takes -h for --help.
#include <benchmark/benchmark.h>

#include <string_view>

int main(int argc, char** argv) {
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
