#include "wsys/launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/scratch.h"

namespace wsys {
namespace {

TEST(Launch, StartsAProgramWithItsArgumentsDetached) {
    const ov::test::ScratchDirectory scratch("wsys-launch");
    const std::filesystem::path marker = std::filesystem::path(scratch.Path()) / "marker";
    ASSERT_TRUE(StartProgram("/bin/sh", {"-c", "echo started > \"$0\"", marker.string()}));
    // Up to half a minute: a loaded machine may be slow to start the shell.
    for (int i = 0; i < 3000 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(StartProgram("/nonexistent/OVNB", {}));
}

}  // namespace
}  // namespace wsys
