#pragma once

#include <cstdint>
#include <vector>

// A large data file for the benchmarks: 20,000 one-off activities over 2,000 days, 300 tasks
// of every rule kind with 2,000 changed occurrences, and four task occurrences a day.
namespace ov::bench {

std::vector<std::uint8_t> LargeDataFile();

}  // namespace ov::bench
