// Random command sequences on the scheduler's window, each saved and started again now and
// then (tests/support/command_run.h); tools/random_commands runs longer ones.
#include <gtest/gtest.h>

#include "tests/support/command_run.h"

namespace ov::test {
namespace {

class RandomCommandsTest : public testing::TestWithParam<unsigned> {};

TEST_P(RandomCommandsTest, NoSequenceEndsTheProgramOrLosesWhatWasSaved) {
    const CommandRunReport report = RunRandomCommands(GetParam(), 300, 25);
    std::string problems;
    for (const std::string& line : report.problems)
        problems += line + "\n";
    EXPECT_TRUE(report.problems.empty())
        << "seed " << GetParam() << ", command " << report.commands << ":\n"
        << problems;
    EXPECT_EQ(report.restarts, 12);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommandsTest, testing::Range(1u, 7u));

}  // namespace
}  // namespace ov::test
