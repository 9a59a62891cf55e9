/*
 * Drives the scheduler through text scripts and judges it by what it leaves behind: output lines,
 * an exit code and files in a sandbox directory. A test puts a data file, sample or manual into
 * its own SchedulerSandbox where needed, sets the clock with the script's first command and
 * searches the DriverRun. Saved files are evidence too: TIMEDATA.PAK shows that a save took place,
 * TIMEDATA.BAK that a save replaced an earlier file. Some tests also point this process at the
 * sandbox's runtime directory, to hold the instance lock or register a window that the run then
 * meets.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "foundation/dates.h"
#include "foundation/record.h"
#include "tests/support/driver.h"
#include "wsys/instance.h"
#include "wsys/registry.h"
#include "wsys/runtime.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

// The arguments run month, day, year. Day numbers count single days: 20 July 2026 is 17003, so
// this day, 153 days later, is 17156.
const DayNumber kToday = DateToDayNumber(12, 20, 2026);

TEST(FrameTest, StartsWithoutDataOnTheDefaultsInTheSingleView) {
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.Run("clock 2026-12-20 12:00\ndump\ndump menu\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(Has(run, "Welcome to Orvandel !!")) << "the first run greets the user";
    EXPECT_TRUE(Has(run, "\"class\": \"Orvandel 2.0\", \"title\": \"Orvandel\""));
    EXPECT_TRUE(Has(run, "\"command\": 31, \"text\": \"&Single schedule\", \"checked\": true"));
    EXPECT_TRUE(Has(run, "\"command\": 43, \"text\": \"&2\", \"checked\": true"));
    EXPECT_TRUE(Has(
        run,
        "\"command\": 41, \"text\": \"Number of schedules\", \"checked\": false, \"grey\": true"));
    EXPECT_TRUE(Has(run, "\"popup\": \"System\", \"command\": 100, \"text\": \"About\""));
    EXPECT_EQ(run.lines.back(), "{\"exit\": 0}");

    // Closing saves even when nothing changed: the defaults 10 minutes, 7:00 to 23:00, and the
    // empty schedule of today that the window showed.
    ASSERT_TRUE(sandbox.Exists("TIMEDATA.PAK"));
    std::vector<std::uint8_t> saved = sandbox.ReadFile("TIMEDATA.PAK");
    // 710 bytes in all. The size is asserted, not merely expected, because ReadWord gets a bare
    // pointer without a length and the offsets below reach 655 + 8.
    ASSERT_EQ(saved.size(), 655u + 27u + 28u);
    EXPECT_EQ(ReadWord(saved.data(), 655 + 4), 10);
    // Times of day are stored as minutes after midnight plus one: 7:00 is 7 * 60 + 1 = 421 and
    // 23:00 is 23 * 60 + 1 = 1381. The 10 above is a duration and has no one added.
    EXPECT_EQ(ReadWord(saved.data(), 655 + 6), 421);
    EXPECT_EQ(ReadWord(saved.data(), 655 + 8), 1381);
    EXPECT_EQ(ReadWord(saved.data(), 113), kToday);
}

TEST(FrameTest, MenuBarHasThePopupsInOrderWithJuggleFourth) {
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.Run("clock 2026-12-20 12:00\ndump menu\n");
    std::string menu = run.LinesWith("\"menu\"").at(0);
    std::vector<std::string> bar;
    // Items of the bar itself are dumped with an empty popup name, items inside a popup with that
    // popup's name, so this pattern picks out the bar alone. The condition moves `at` to the
    // match; ++at then steps past its first character, or the same item would be found forever.
    for (std::size_t at = 0; (at = menu.find("{\"popup\": \"\"", at)) != std::string::npos; ++at) {
        // The 9 is the length of the searched key with its opening quote, so `text` is the first
        // character of the caption and the next quote ends it.
        std::size_t text = menu.find("\"text\": \"", at) + 9;
        bar.push_back(menu.substr(text, menu.find('"', text) - text));
    }
    EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Edit", "&Select", "&Juggle", "Sche&dules",
                                             "&Notebook", "&Calendar", "&Options", "&Help"}));
}

// A file that cannot be opened yields an empty string, so a search in it fails the calling test
// instead of throwing.
std::string TextOf(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// F1 and Help's Contents open the user's manual in the desktop's browser, Keys the page that
// leads to its keys; Help's About is File's About box. Without the manual a box names the page.
TEST(FrameTest, HelpOpensTheManualOrNamesThePageMissing) {
    SchedulerSandbox sandbox;
    sandbox.ProvideManual();
    DriverRun run = sandbox.Run(
        "clock 2026-12-20 12:00\nkey F1\ncommand HelpKeys\ndump menu\ncommand About\ndump\n"
        "click 1\n");
    const std::string manual = sandbox.PathOf(".share/manual/");
    // Comparing the whole list also proves the order and that About, run after the two help
    // commands, opened no page.
    EXPECT_EQ(run.LinesWith("{\"url\": "),
              (std::vector<std::string>{"{\"url\": \"file://" + manual + "ov.html\"}",
                                        "{\"url\": \"file://" + manual + "ov-keys.html\"}"}));
    // The keys page is only a redirect to an anchor, so both ends are checked: the address it
    // leads to and the id in the manual that the address needs.
    EXPECT_NE(TextOf(manual + "ov-keys.html").find("url=ov.html#Keys"), std::string::npos);
    EXPECT_NE(TextOf(manual + "ov.html").find("id=\"Keys\""), std::string::npos);
    const std::string menu = run.LinesWith("\"menu\"").at(0);
    for (const char* item : {"\"&Help\", \"command\": 63, \"text\": \"&Contents\\tF1\"",
                             "\"&Help\", \"command\": 64, \"text\": \"&Keys\"",
                             "\"&Help\", \"command\": 26, \"text\": \"&About Orvandel...\"",
                             "\"&File\", \"command\": 26, \"text\": \"A&bout Orvandel...\""})
        EXPECT_NE(menu.find(item), std::string::npos) << item;
    EXPECT_TRUE(Has(run, "{\"dialog\": \"AboutBox\""));

    // This sandbox never gets ProvideManual, so F1 has to end in the box with the full path and no
    // page may be opened.
    SchedulerSandbox bare;
    run = bare.Run("clock 2026-12-20 12:00\nkey F1\n");
    EXPECT_TRUE(run.LinesWith("{\"url\": ").empty());
    EXPECT_TRUE(Has(run, "\"text\": \"Cannot find " + bare.PathOf(".share/manual/ov.html") + "\""));
}

TEST(FrameTest, ClockSetBackWarnsFromSixtySixMinutes) {
    struct Case {
        int lastSaveHour, lastSaveMinute;
        // The clock stands at 12:00, minute 720. A last save at 13:05 is minute 785, 65 ahead, and
        // passes; 13:06 is 66 ahead and warns.
        bool warned;
    } cases[] = {{13, 5, false}, {13, 6, true}};
    for (const Case& c : cases) {
        SchedulerSandbox sandbox;
        // The day is today in both cases, so only the minute differs. It goes in with the file's
        // extra one: 13:06 becomes 13 * 60 + 6 + 1 = 787.
        sandbox.WriteFile(
            "TIMEDATA.PAK",
            test::EmptyDataFile(
                kToday, static_cast<std::int16_t>(c.lastSaveHour * 60 + c.lastSaveMinute + 1),
                kToday));
        DriverRun run = sandbox.Run("clock 2026-12-20 12:00\ndump\n");
        EXPECT_EQ(
            Has(run, "Dramatically setting back the system time may cause data file corruption."),
            c.warned)
            << c.lastSaveMinute;
        EXPECT_TRUE(Has(run, "\"title\": \"Orvandel\"")) << "the program goes on";
    }
}

TEST(FrameTest, ADateBefore1989EndsAtOnceWithoutSaving) {
    SchedulerSandbox sandbox;
    // The file is well formed and was last saved ten days before the clock's date, so neither its
    // format nor a clock set back can be what ends the run.
    std::vector<std::uint8_t> file = test::EmptyDataFile(DateToDayNumber(3, 1, 1989), 600, 100);
    sandbox.WriteFile("TIMEDATA.PAK", file);
    DriverRun run = sandbox.Run("clock 1989-03-11 12:00\ndump\n");
    EXPECT_TRUE(Has(run, "The system date is incorrect. Please set it correctly."));
    EXPECT_FALSE(Has(run, "\"window\""));
    EXPECT_EQ(run.lines.back(), "{\"exit\": 0}");
    // Equal bytes alone would not rule out a save that wrote the same content; the absent backup
    // does, since saving over an existing file leaves one.
    EXPECT_EQ(sandbox.ReadFile("TIMEDATA.PAK"), file);
    EXPECT_FALSE(sandbox.Exists("TIMEDATA.BAK"));
}

// A data file that cannot be read, or is not a data file at all, ends the run with its
// message before any window, and neither it nor a backup is written.
TEST(FrameTest, AnUnreadableDataFileEndsTheRunAndStaysAsItWas) {
    const std::vector<std::uint8_t> whole = test::EmptyDataFile(kToday - 1, 600);
    std::vector<std::uint8_t> foreign = whole;
    // Flipping all bits of the first byte makes it differ from the right one whatever that is,
    // while the length stays valid.
    foreign[0] ^= 0xFF;
    std::vector<std::uint8_t> cut = whole;
    // 100 bytes end well before offset 655, where the first record read above starts, but keep the
    // correct first byte. So the message must come from the length, as it does for the empty file.
    cut.resize(100);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"foreign", foreign, "Cannot load Data File. Unrecognizable format"},
        {"cut short", cut, "TIMEDATA.PAK file corrupted."},
        {"empty", {}, "TIMEDATA.PAK file corrupted."},
    };
    for (const auto& c : cases) {
        SchedulerSandbox sandbox;
        sandbox.WriteFile("TIMEDATA.PAK", c.bytes);
        DriverRun run = sandbox.Run("clock 2026-12-20 12:00\ndump\n");
        EXPECT_TRUE(Has(run, c.message)) << c.name;
        EXPECT_FALSE(Has(run, "\"window\"")) << c.name;
        EXPECT_EQ(run.lines.back(), "{\"exit\": 0}") << c.name;
        EXPECT_EQ(sandbox.ReadFile("TIMEDATA.PAK"), c.bytes) << c.name;
        EXPECT_FALSE(sandbox.Exists("TIMEDATA.BAK")) << c.name;
    }
}

// Past 31 December 2068 the clock reads no day the system handles: the next tick ends the run
// as the date check does, and the data file keeps its last good save.
TEST(FrameTest, ATickPastTheLastDayEndsAsAnIncorrectDate) {
    SchedulerSandbox sandbox;
    const std::vector<std::uint8_t> file = test::EmptyDataFile(DateToDayNumber(12, 30, 2068), 600);
    sandbox.WriteFile("TIMEDATA.PAK", file);
    // The tick moves the clock from 23:59 to 0:00 on 1 January 2069, the first day out of range.
    DriverRun run = sandbox.Run("clock 2068-12-31 23:59\ntick\ndump\n");
    EXPECT_TRUE(Has(run, "The system date is incorrect. Please set it correctly."));
    EXPECT_FALSE(Has(run, "internal error"));
    EXPECT_EQ(run.lines.back(), "{\"exit\": 0}");
    EXPECT_EQ(sandbox.ReadFile("TIMEDATA.PAK"), file);
}

TEST(FrameTest, TheMinuteTimerFallsOnTheNextWholeMinute) {
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.Run(
        "clock 2026-12-20 12:00:00.00\ndump timers\n"
        "tick\ndump timers\nclose\n");
    auto timers = run.LinesWith("\"timers\"");
    ASSERT_EQ(timers.size(), 2u);
    // On an exact minute the wait is a full 60000 ms, not 0, which would fire the timer again at
    // once. The tick lands on 12:01:00, so the second dump shows the same delay.
    EXPECT_NE(timers[0].find("\"id\": 1, \"delay\": 60000"), std::string::npos) << timers[0];
    EXPECT_NE(timers[1].find("\"id\": 1, \"delay\": 60000"), std::string::npos) << timers[1];

    SchedulerSandbox late;
    run = late.Run("clock 2026-12-20 12:00:59.99\ndump timers\nclose\n");
    // From 59.99 seconds 10 ms remain to the next minute. The closing brace belongs to the
    // pattern: without it a delay of 10000 would match too.
    EXPECT_NE(run.LinesWith("\"timers\"").at(0).find("\"delay\": 10}"), std::string::npos);
}

TEST(FrameTest, ASecondInstanceIsRefused) {
    SchedulerSandbox sandbox;
    wsys::SetRuntimeDirectory(sandbox.Directory() + "/.run");
    // The test itself plays the first instance: it holds the lock in the runtime directory that
    // the sandbox's run uses, and must keep it until Run returns.
    ASSERT_TRUE(wsys::ClaimSingleInstance("ov"));
    DriverRun run = sandbox.Run("clock 2026-12-20 12:00\ndump\n");
    wsys::ReleaseInstanceLock("ov");
    wsys::SetRuntimeDirectory("");
    EXPECT_TRUE(Has(run, "Orvandel is already running in another window."));
    EXPECT_FALSE(Has(run, "\"window\""));
    EXPECT_EQ(run.exitCode, 0);
}

TEST(FrameTest, CloseWaitsForANotebookButNotForATitleThatMerelyMentionsIt) {
    // A title counts when it begins with the notebook's name, in upper or lower case; the third
    // has the name further on and must not block the close.
    struct Case {
        const char* title;
        bool refused;
    } cases[] = {{"Orvandel Notebook - FIRST.NBK", true},
                 {"ORVANDEL NOTEBOOK", true},
                 {"My Orvandel Notebook", false}};
    for (const Case& c : cases) {
        SchedulerSandbox sandbox;
        wsys::SetRuntimeDirectory(sandbox.Directory() + "/.run");
        // Nothing but this registry entry exists, no notebook and no window, so the refusal can
        // rest on the registered title alone.
        wsys::RegisterTopLevelWindow(7, c.title);
        DriverRun run = sandbox.Run("clock 2026-12-20 12:00\nclose\ndump\n");
        wsys::UnregisterTopLevelWindow(7);
        wsys::SetRuntimeDirectory("");
        EXPECT_EQ(Has(run, "Finish Notebook sessions before exiting Orvandel."), c.refused)
            << c.title;
        // Closing saves, so the data file tells whether the close went through: a refused one
        // leaves the sandbox without it.
        EXPECT_EQ(sandbox.Exists("TIMEDATA.PAK"), !c.refused) << c.title;
    }
}

// The notebook's process, once it is up (its window registered, FIRST.NBK made) and the
// scheduler's output says `text`.
pid_t NotebookAfter(const SchedulerSandbox& sandbox, const std::string& text) {
    namespace fs = std::filesystem;
    // The steady clock keeps the 30 second limit independent of changes to the system time.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
        // Opened afresh on each pass, because the run is still adding to its output.
        std::ifstream out(sandbox.PathOf(".out1"));  // the sandbox's first run
        bool said =
            std::string(std::istreambuf_iterator<char>(out), {}).find(text) != std::string::npos &&
            sandbox.Exists("FIRST.NBK");
        std::error_code error;
        // Each file here is named after the process id and holds the window's title. With the
        // error code, a directory not yet made gives an empty loop instead of an exception, and
        // the next pass tries again.
        for (const auto& entry : fs::directory_iterator(sandbox.PathOf(".run/windows"), error)) {
            std::ifstream title(entry.path());
            std::string shown(std::istreambuf_iterator<char>(title), {});
            if (said && shown.starts_with("Orvandel Notebook"))
                return std::stoi(entry.path().filename().string());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Zero means the time ran out. Callers must test for it before kill, which takes 0 as the
    // caller's whole process group.
    return 0;
}

TEST(FrameTest, TheNotebookCommandStartsTheNotebookAndClosingWaitsUntilItEnds) {
    // The notebook is started detached: made our child, it can be ended and reaped here.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    SchedulerSandbox sandbox;
    // Run blocks until the script ends, and the script waits for the notebook to go, so a second
    // thread must end it. It waits for the refusal first; otherwise the notebook could be gone
    // before the first close.
    std::thread user([&] {
        if (pid_t notebook = NotebookAfter(sandbox, "Finish Notebook sessions")) {
            kill(notebook, SIGTERM);
            waitpid(notebook, nullptr, 0);
        }
    });
    DriverRun run = sandbox.Run(
        "clock 2026-12-20 12:00\ncommand Notebook\nawait window Orvandel Notebook\nclose\n"
        "await gone Orvandel Notebook\nclose\n");
    // Joined before the first ASSERT, which may return from the test: destroying a thread that is
    // still joinable terminates the program.
    user.join();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Exactly one refusal: the first close was turned down, the second was not.
    EXPECT_EQ(run.LinesWith("Finish Notebook sessions before exiting Orvandel.").size(), 1u);
    // The message's at(0) is evaluated only when the expectation fails, and then the list has an
    // element.
    EXPECT_TRUE(run.LinesWith("\"error\"").empty()) << run.LinesWith("\"error\"").at(0);
    // Started with its token in the scheduler's directory, it made FIRST.NBK there.
    EXPECT_TRUE(sandbox.Exists("FIRST.NBK"));
    EXPECT_TRUE(sandbox.Exists("TIMEDATA.PAK")) << "the second close saved and ended";
}

TEST(FrameTest, AChangeIsSavedAtTheNextTick) {
    SchedulerSandbox sandbox;
    sandbox.ProvideSample();
    // This run leaves a TIMEDATA.PAK stamped 10:30. Were the tick below not to save, the close
    // would turn this file into the backup and the stamp check would fail.
    ASSERT_EQ(sandbox.Run("clock 2026-12-15 10:30\nclose\n").exitCode, 0);
    DriverRun run = sandbox.Run("clock 2026-12-15 10:40:30\nkey Ctrl+Down\ntick\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The tick's save wrote TIMEDATA.PAK; the save of the close made that file the backup.
    ASSERT_TRUE(sandbox.Exists("TIMEDATA.BAK"));
    std::vector<std::uint8_t> saved = sandbox.ReadFile("TIMEDATA.BAK");
    // The tick takes 10:40:30 to 10:41, stored as 641 + 1 = 642; the earlier run's stamp would be
    // 631.
    EXPECT_EQ(ReadWord(saved.data(), 161), 10 * 60 + 41 + 1) << "stamped at the tick's minute";
    EXPECT_EQ(ReadWord(saved.data(), 111), DateToDayNumber(12, 15, 2026));
}

TEST(FrameTest, WithoutAChangeTheTickSavesNothing) {
    SchedulerSandbox sandbox;
    sandbox.ProvideSample();
    DriverRun run = sandbox.Run("clock 2026-12-15 10:40:30\ntick\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(sandbox.Exists("TIMEDATA.PAK"));
    // The close is the only save and finds no file to replace. A save at the tick would have given
    // it one, and so a backup.
    EXPECT_FALSE(sandbox.Exists("TIMEDATA.BAK"));
}

TEST(FrameTest, TheMinimisedWindowShowsTheClockAndFollowsTheTicks) {
    SchedulerSandbox sandbox;
    DriverRun run = sandbox.Run("clock 2026-12-20 13:59:30\nkey Esc\ndump\ntick\ndump\n");
    // Esc minimises the window. Two matches mean that both dumps, before and after the tick, show
    // it minimised.
    auto windows = run.LinesWith("\"minimized\": true");
    ASSERT_EQ(windows.size(), 2u);
    for (const char* text : {"\"1:59\"", "\"Sun\"", "\"20\""}) {
        EXPECT_NE(windows[0].find(text), std::string::npos) << text;
    }
    // The tick takes 13:59:30 to 14:00, shown on the twelve-hour clock as 2:00.
    EXPECT_NE(windows[1].find("\"2:00\""), std::string::npos);
}

}  // namespace
}  // namespace ov
