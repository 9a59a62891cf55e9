#include "wsys/launch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "wsys/filesearch.h"
#include "wsys/help.h"

namespace wsys {
namespace {

TEST(Launch, StartsAProgramWithItsArgumentsDetached) {
    std::filesystem::path marker =
        std::filesystem::path(::testing::TempDir()) / "wsys_launch_marker";
    std::filesystem::remove(marker);
    ASSERT_TRUE(StartProgram("/bin/sh", {"-c", "echo started > \"$0\"", marker.string()}));
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove(marker);
    EXPECT_FALSE(StartProgram("/nonexistent/OVNB", {}));
}

// A page of the manual goes to the desktop as a file link, a blank of its path encoded; a page
// that is not there goes nowhere, and a desktop that takes no link is told apart.
TEST(Launch, TheManualsPagesGoToTheDesktopAsFileLinks) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
        "/wsys-manual XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path data = pattern;
    std::filesystem::create_directory(data / "manual");
    std::ofstream(data / "manual" / "ov.html") << "<html></html>";
    SetDataDirectory(data.string());
    std::vector<std::string> links;
    bool taken = true;
    SetUrlListener([&](const std::string& url) {
        links.push_back(url);
        return taken;
    });

    EXPECT_EQ(ShowManualPage("ov.html"), ManualShown::Shown);
    taken = false;
    EXPECT_EQ(ShowManualPage("ov.html"), ManualShown::NotOpened);
    EXPECT_EQ(ShowManualPage("ovnb.html"), ManualShown::Missing);
    std::string encoded;
    for (char c : data.string())
        encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    const std::string link = "file://" + encoded + "/manual/ov.html";
    EXPECT_EQ(links, (std::vector<std::string>{link, link}));

    SetUrlListener(nullptr);
    SetDataDirectory("");
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace wsys
