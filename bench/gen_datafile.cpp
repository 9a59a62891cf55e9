// Writes a large data file for the benchmarks (see datafile_generator.h).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/datafile_generator.h"
#include "foundation/dates.h"

namespace {

constexpr const char* kUsage =
    "usage: gen_datafile [--activities N] [--today YYYY-MM-DD] OUTPUT\n"
    "Writes to OUTPUT a data file of about N activities (20000 unless given), saved on the\n"
    "given day (Monday 20 July 2026 unless given), holding every day up to it and the weekdays\n"
    "of the six weeks after it.\n";

bool ReadCount(const char* text, int& count) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The whole text has to be a number: "500x" stops at the x, and an empty text reads as 0,
    // below the minimum. The lower limit equals the fixed number of tasks. On failure `count`
    // keeps its value.
    if (*end != '\0' || value < 300 || value > 65535) return false;
    count = static_cast<int>(value);
    return true;
}

bool ReadDay(const char* text, std::uint16_t& day) {
    int year = 0, month = 0, dayOfMonth = 0;
    // Catches anything after the day: "2026-07-20x" fills four fields instead of three and is
    // refused.
    char tail = 0;
    if (std::sscanf(text, "%d-%d-%d%c", &year, &month, &dayOfMonth, &tail) != 3) return false;
    day = ov::DateToDayNumber(month, dayOfMonth, year);
    // Day number 0 stands for a date that could not be converted.
    return day != 0;
}

}  // namespace

int main(int argc, char** argv) {
    ov::bench::LargeFileShape shape;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool valued = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // The value is read within the condition. A bad or missing one falls through to the last
        // branch, because an argument with two dashes is not taken as the path, and ends with
        // status 2.
        if (argument == "--activities" && valued && ReadCount(argv[i + 1], shape.activities)) {
            ++i;
        } else if (argument == "--today" && valued && ReadDay(argv[i + 1], shape.today)) {
            ++i;
        } else if (argument.rfind("--", 0) != 0 && path == nullptr) {
            // Only the first plain argument is taken; a second one is an error.
            path = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (path == nullptr) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<std::uint8_t> bytes = ov::bench::LargeDataFile(shape);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
