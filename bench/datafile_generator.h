#pragma once

#include <cstdint>
#include <vector>

// Large data files for the benchmarks, as the scheduler would have saved them on `today`: 300
// tasks of every rule kind; every day up to today with 28 one-off activities and the task
// occurrences that the rules give it; the six weeks after today with 8 one-off activities on
// each weekday (their weekends hold nothing of their own, so they are not stored); a changed
// occurrence on every even day and a cancelled one on every seventh. Days are added into the
// past until the file holds `activities` activities (tasks and changed occurrences included),
// so files of every size hold the same days from today on.
namespace ov::bench {

struct LargeFileShape {
    int activities = 20000;
    std::uint16_t today = 17003;  // Monday 20 July 2026
};

std::vector<std::uint8_t> LargeDataFile(const LargeFileShape& shape = {});

}  // namespace ov::bench
