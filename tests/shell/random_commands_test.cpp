// Random command sequences on the scheduler's window, each saved and started again now and
// then (tests/support/command_run.h); tools/random_commands runs longer ones.
#include <gtest/gtest.h>

#include "tests/support/command_run.h"
#include "tests/support/datafile_image.h"

namespace ov::test {
namespace {

constexpr std::uint16_t kFirstDay = 17003;  // Monday 20 July 2026, the day the runs start on

void ExpectEveryCommandHeld(unsigned seed, std::span<const std::uint8_t> start) {
    const CommandRunReport report = RunRandomCommands(seed, 300, 25, start);
    std::string problems;
    for (const std::string& line : report.problems)
        problems += line + "\n";
    EXPECT_TRUE(report.problems.empty())
        << "seed " << seed << ", command " << report.commands << ":\n"
        << problems;
    EXPECT_EQ(report.restarts, 12);
}

class RandomCommandsTest : public testing::TestWithParam<unsigned> {};

TEST_P(RandomCommandsTest, NoSequenceEndsTheProgramOrLosesWhatWasSaved) {
    ExpectEveryCommandHeld(GetParam(), {});
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommandsTest, testing::Range(1u, 7u));

// From a file of an earlier build, with an occurrence on a day its rule no longer gives.
class RandomCommandsOnAnEarlierFileTest : public testing::TestWithParam<unsigned> {};

TEST_P(RandomCommandsOnAnEarlierFileTest, NoSequenceEndsTheProgramOrLosesWhatWasSaved) {
    ExpectEveryCommandHeld(GetParam(), OffRuleOccurrenceImage(kFirstDay).Bytes());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommandsOnAnEarlierFileTest, testing::Range(1u, 4u));

}  // namespace
}  // namespace ov::test
