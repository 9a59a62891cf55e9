// Writes the benchmarks' large data file: gen_datafile PATH
#include <fstream>

#include "bench/datafile_generator.h"
#include "tools/toolargs.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments =
        ov::tools::ToolArguments(argc, argv, 1,
                                 "usage: gen_datafile OUTPUT\n"
                                 "Writes the benchmarks' large data file to OUTPUT.\n");
    std::vector<std::uint8_t> bytes = ov::bench::LargeDataFile();
    std::ofstream out(arguments[0], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
