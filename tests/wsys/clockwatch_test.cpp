#include "wsys/clockwatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/wsys/files_fixture.h"

namespace wsys {
namespace {

// The kernel's own account of a descriptor: "clockid: 0", "settime flags: 03", ...
std::map<std::string, std::string> DescriptorInfo(int fd) {
    std::ifstream in("/proc/self/fdinfo/" + std::to_string(fd));
    std::map<std::string, std::string> info;
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        info[line.substr(0, colon)] = line.substr(line.find_first_not_of(" \t", colon + 1));
    }
    return info;
}

// Setting the clock needs a privilege and would disturb the machine: the test checks that the
// timer is the one the kernel cancels when the clock is set.
TEST(ClockSetWatch, IsARealTimeTimerCancelledWhenTheClockIsSet) {
    ClockSetWatch watch;
    ASSERT_GE(watch.Descriptor(), 0);
    const std::map<std::string, std::string> info = DescriptorInfo(watch.Descriptor());
    EXPECT_EQ(info.at("clockid"), "0");  // CLOCK_REALTIME
    // TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET
    EXPECT_EQ(std::stoi(info.at("settime flags"), nullptr, 8), 3);
    EXPECT_FALSE(watch.ClockWasSet());
}

class ZoneWatchTest : public test::TempDirectoryTest {};

TEST_F(ZoneWatchTest, SeesTheZoneFileReplacedAndNothingElse) {
    Make("localtime", "zone A");
    ZoneWatch watch((directory / "localtime").string());
    ASSERT_GE(watch.Descriptor(), 0);
    EXPECT_FALSE(watch.ZoneChanged());
    Make("hostname", "other");
    EXPECT_FALSE(watch.ZoneChanged());

    // Setting the zone links the new zone's file beside the old one and renames it over it.
    std::filesystem::create_symlink(Make("zoneinfo/B", "zone B"), directory / "localtime.new");
    std::filesystem::rename(directory / "localtime.new", directory / "localtime");
    EXPECT_TRUE(watch.ZoneChanged());
    EXPECT_FALSE(watch.ZoneChanged());
}

}  // namespace
}  // namespace wsys
