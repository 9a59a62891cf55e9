/*
 * Tests how the notebook program is found and started, using real files in a scratch directory.
 * The search must prefer the scheduler's own directory to the path, and a launch must either show
 * one message and return 0 or start the program and return 1. Message boxes land in the fixture's
 * recording interface, while a small shell script stands in for the notebook and writes down its
 * arguments.
 */
#include "shell/launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "foundation/starttoken.h"
#include "tests/support/recording_ui.h"
#include "tests/support/scratch.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

class LaunchTest : public ::testing::Test {
  protected:
    std::string Make(const std::string& relative, const std::string& text, bool executable) {
        fs::path path = fs::path(directory_) / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is complete before
        // the file is made executable and run.
        std::ofstream(path) << text;
        chmod(path.c_str(), executable ? 0755 : 0644);
        return path.string();
    }
    // Only builds the path and creates nothing, so it can also name directories that are not
    // there.
    std::string Dir(const std::string& relative) { return directory_ + "/" + relative; }

    RecordingInterface ui;
    // Must stay above directory_, which is initialised from it; members are set up in order of
    // declaration.
    const ScratchDirectory scratch_{"ov-launch"};
    const std::string directory_ = scratch_.Path();
};

TEST_F(LaunchTest, TheNotebookIsLookedForBesideTheSchedulerThenOnThePath) {
    Make("path1/ovnb/placeholder", "", false);  // a directory of that name is no program
    std::string onPath = Make("path2/ovnb", "", true);
    std::string beside = Make("bin/ovnb", "", true);
    // The search has to get past a directory that does not exist and one whose ovnb is itself a
    // directory before it reaches the program in path2.
    const std::string path = Dir("missing") + ":" + Dir("path1") + ":" + Dir("path2");
    EXPECT_EQ(FindNotebookProgram(Dir("bin"), path), beside);
    EXPECT_EQ(FindNotebookProgram(Dir("elsewhere"), path), onPath);
    EXPECT_EQ(FindNotebookProgram(Dir("elsewhere"), Dir("path1")), std::nullopt);
}

TEST_F(LaunchTest, EachFailureHasItsMessageAndTheNotebookGetsTheToken) {
    const std::string unusable = Make("plain/ovnb", "", false);
    EXPECT_EQ(LaunchNotebook(std::nullopt, 1 << 30), 0);
    // 0x1FFFF is one below the 0x20000 needed, so memory is refused before the unusable file is
    // tried. With exactly 0x20000 the start is attempted and fails, as the file is not executable.
    EXPECT_EQ(LaunchNotebook(unusable, 0x1FFFF), 0);
    EXPECT_EQ(LaunchNotebook(unusable, 0x20000), 0);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Cannot find OVNB.exe, which is required to run Notebook.",
                              "Not enough free memory to run Notebook at this time.",
                              "Unable to start Notebook at this time.",
                          }));

    const std::string told = Dir("told");
    // The script ends each argument with a bar, so a second argument would show as a second bar.
    // It writes to another name and renames, so that the wait below never sees a half-written
    // file.
    const std::string program = Make(
        "bin/ovnb",
        "#!/bin/sh\nprintf '%s|' \"$@\" > " + told + ".new && mv " + told + ".new " + told + "\n",
        true);
    EXPECT_EQ(LaunchNotebook(program, 0x20000), 1);
    // Up to half a minute: a loaded machine may be slow to start the shell.
    for (int wait = 0; wait < 3000 && !fs::exists(told); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(told);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              std::string(kNotebookStartToken) + "|")
        << "the token is the whole command line";
    // Still the three boxes of the failures: a successful start shows none.
    EXPECT_EQ(ui.boxes.size(), 3u);
}

}  // namespace
}  // namespace ov::test
