/*
 * Starts a shell that writes a marker file, and expects failure for a program that does not exist.
 */
#include "wsys/launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace wsys {
namespace {

TEST(Launch, StartsAProgramWithItsArgumentsDetached) {
    std::filesystem::path marker =
        std::filesystem::path(::testing::TempDir()) / "wsys_launch_marker";
    std::filesystem::remove(marker);
    // With "-c", the argument after the script becomes its $0, here the marker's path.
    ASSERT_TRUE(StartProgram("/bin/sh", {"-c", "echo started > \"$0\"", marker.string()}));
    // The program runs on its own, so the file is awaited for about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove(marker);
    EXPECT_FALSE(StartProgram("/nonexistent/OVNB", {}));
}

}  // namespace
}  // namespace wsys
