// Writes the benchmarks' large data file: gen_datafile PATH
#include <cstdio>
#include <fstream>

#include "bench/datafile_generator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_datafile PATH\n");
        return 2;
    }
    std::vector<std::uint8_t> bytes = ov::bench::LargeDataFile();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
