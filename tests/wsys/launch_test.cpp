#include "wsys/launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/scratch.h"
#include "wsys/filesearch.h"
#include "wsys/help.h"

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

// A page of the manual goes to the desktop as a file link, a blank of its path encoded; a page
// that is not there goes nowhere, and a desktop that takes no link is told apart.
TEST(Launch, TheManualsPagesGoToTheDesktopAsFileLinks) {
    const ov::test::ScratchDirectory scratch("wsys-manual ");
    const std::filesystem::path data = scratch.Path();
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
}

}  // namespace
}  // namespace wsys
