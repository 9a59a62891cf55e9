// The desktop program's sync, under the automation driver: the sync command runs in the
// background while the window answers, and what came in shows on the day shown; a failing
// command says why once.
#include <filesystem>
#include <fstream>

#include <csignal>

#include "tests/support/driver.h"
#include "tests/support/process.h"
#include "tests/sync/sync_fixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class DesktopSyncTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(folder); }

    void SetUpSync(const std::string& command, int interval = 15) const {
        WriteText(sandbox.PathOf(".win.ini"), "[sync]\nvdir=" + folder + "\ncommand=" + command +
                                                  "\ninterval=" + std::to_string(interval) + "\n");
    }

    SchedulerSandbox sandbox;
    const std::string folder = sandbox.PathOf("calendar");
};

TEST_F(DesktopSyncTest, TheWindowAnswersWhileTheCommandRunsAndShowsWhatCameIn) {
    // A command that takes a while, then brings an event into the folder, as vdirsyncer would.
    const std::string incoming = sandbox.PathOf("incoming.ics");
    WriteText(incoming, ForeignEvent("call@phone", "20270104T140000", "Call Ann"));
    SetUpSync("sh -c 'sleep 1; cp \"$0\" \"$1\"' " + incoming + " " + folder + "/call.ics");
    const DriverRun run = sandbox.Run(
        "clock 2027-01-04 09:00\n"
        "key Home\n"
        "dump\n"
        "await processes\n"
        "dump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> shown = run.ScheduleDumps("Monday 1/4/27");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].find("Call Ann"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("Call Ann (1:00)"), std::string::npos) << shown[1];
    EXPECT_TRUE(run.LinesWith("sync").empty());

    // It was saved: the next start shows it at once.
    const DriverRun next = sandbox.Run("clock 2027-01-04 09:05\ndump\n");
    ASSERT_EQ(next.ScheduleDumps("Monday 1/4/27").size(), 1u);
    EXPECT_NE(next.ScheduleDumps("Monday 1/4/27")[0].find("Call Ann (1:00)"), std::string::npos);
}

// What a sync brought is one step of undo; taken back, it goes from the server at the next sync.
TEST_F(DesktopSyncTest, UndoTakesBackWhatASyncBrought) {
    const std::string incoming = sandbox.PathOf("incoming.ics");
    WriteText(incoming, ForeignEvent("call@phone", "20270104T140000", "Call Ann"));
    // It brings the event once, as a server would.
    SetUpSync("sh -c '[ -e \"$2\" ] || { cp \"$0\" \"$1\"; touch \"$2\"; }' " + incoming + " " +
              folder + "/call.ics " + sandbox.PathOf("brought"));
    const DriverRun run = sandbox.Run(
        "clock 2027-01-04 09:00\n"
        "await processes\n"
        "dump\n"
        "command Undo\n"
        "dump\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> shown = run.ScheduleDumps("Monday 1/4/27");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("Call Ann (1:00)"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1].find("Call Ann"), std::string::npos) << shown[1];
    EXPECT_FALSE(fs::exists(folder + "/call.ics"));
}

// `ov --sync` leaves the data file to the desktop program that runs on it, which syncs it.
TEST_F(DesktopSyncTest, TheTerminalSyncIsRefusedWhileTheDesktopProgramRuns) {
    WriteText(sandbox.PathOf(".win.ini"), "[sync]\nvdir=" + folder + "\n");
    StartedRun desktop = sandbox.Start("clock 2027-01-04 09:00\ndump\nwait 5\n");
    ASSERT_TRUE(desktop.WaitForOutput("\"window\""));
    std::vector<std::string> environment = EnvironmentWithout({"ORVANDEL_PROFILE"});
    environment.push_back("ORVANDEL_PROFILE=" + sandbox.PathOf(".win.ini"));
    const ProcessResult sync = RunProcess({OV_EXCHANGE_PATH, "--sync"}, environment,
                                          sandbox.Directory(), {false, "sync", ""});
    desktop.Signal(SIGTERM);
    desktop.Finish();
    EXPECT_EQ(sync.status, 1);
    EXPECT_NE(sync.errors.find("ov: Orvandel is running on "), std::string::npos) << sync.errors;
    EXPECT_NE(sync.errors.find(" and syncs it itself. Nothing was synced\n"), std::string::npos)
        << sync.errors;
}

TEST_F(DesktopSyncTest, AFailingCommandSaysWhyOnceAndIsTriedAgainAtEachInterval) {
    const std::string tries = sandbox.PathOf("tries");
    SetUpSync("sh -c 'echo try >> \"$0\"; echo \"error: Cannot connect to host\"; exit 1' " + tries,
              2);
    const DriverRun run = sandbox.Run(
        "clock 2027-01-04 09:00\n"
        "await processes\n"
        "tick 2\n"
        "await processes\n"
        "tick 2\n"
        "await processes\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> boxes = run.LinesWith("The calendar sync failed");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("The calendar sync failed: sh -c"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("ended with status 1: error: Cannot connect to host.\\n"
                            "It is tried again in 2 minutes."),
              std::string::npos)
        << boxes[0];
    std::ifstream in(tries);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        ++count;
    EXPECT_EQ(count, 4);  // at the start, twice at the interval, and at the close
}

}  // namespace
}  // namespace ov::test
