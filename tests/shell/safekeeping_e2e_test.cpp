// The scheduler under hostile and careless file states, a second session and signals: nothing
// of the user's is lost, nothing that is not the scheduler's own is touched, and every message
// names the file and what is wrong with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <thread>

#include "foundation/dates.h"
#include "foundation/record.h"
#include "tests/support/datafile_image.h"
#include "tests/support/driver.h"

namespace ov {
namespace {

namespace fs = std::filesystem;
using test::DriverRun;
using test::SchedulerSandbox;

const DayNumber kToday = DateToDayNumber(12, 20, 2026);
const std::string kClock = "clock 2026-12-20 12:00\n";

// A data file last saved yesterday, with one event today.
std::vector<std::uint8_t> DataFileWith(const std::string& title) {
    test::FileImage image;
    image.lastSaveDay = kToday - 1;
    image.firstSaveDay = kToday - 30;
    test::TermImage today{kToday};
    today.entries.push_back({0, 601, {title, 0, 30}});
    image.terms.push_back(today);
    return image.Bytes();
}

// The word at `offset` of a file, or -1 when the file is shorter.
int WordAt(const SchedulerSandbox& sandbox, const std::string& name, std::size_t offset) {
    const std::vector<std::uint8_t> file = sandbox.ReadFile(name);
    return file.size() >= offset + 2 ? ReadWord(file.data(), offset) : -1;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A leftover scratch file of an interrupted save, as a link to a file of someone else's: the
// save puts the data file in place without writing through it, and leaves that file and its
// permissions as they were.
TEST(SafekeepingTest, LeftoverScratchLinksLeadNoSaveElsewhere) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", DataFileWith("Dentist"));
    sandbox.WriteFile("notes.txt", Bytes("someone else's notes"));
    sandbox.WriteFile("letter.txt", Bytes("a letter"));
    fs::permissions(sandbox.PathOf("notes.txt"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(sandbox.PathOf("notes.txt"), sandbox.PathOf("TIMEDATA.PAK.tmp"));
    fs::create_hard_link(sandbox.PathOf("letter.txt"), sandbox.PathOf("TIMEDATA.BAK.tmp"));

    DriverRun run = sandbox.Run(kClock + "close\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(sandbox.ReadFile("notes.txt"), Bytes("someone else's notes"));
    EXPECT_EQ(fs::status(sandbox.PathOf("notes.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(sandbox.ReadFile("letter.txt"), Bytes("a letter"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(sandbox.PathOf("TIMEDATA.PAK"))));
    EXPECT_EQ(WordAt(sandbox, "TIMEDATA.PAK", 113), kToday);
    EXPECT_EQ(sandbox.ReadFile("TIMEDATA.BAK"), DataFileWith("Dentist"));
}

// A data file kept in a synced folder through a link: saved there, its backup beside it, and
// the link stays a link.
TEST(SafekeepingTest, ADataFileKeptElsewhereThroughALinkIsSavedThere) {
    SchedulerSandbox sandbox;
    fs::create_directory(sandbox.PathOf("synced"));
    sandbox.WriteFile("synced/orvandel.pak", DataFileWith("Dentist"));
    fs::create_symlink("synced/orvandel.pak", sandbox.PathOf("TIMEDATA.PAK"));

    ASSERT_EQ(sandbox.Run(kClock + "close\n").exitCode, 0);
    DriverRun second = sandbox.Run("clock 2026-12-20 12:30\ndump\nclose\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_TRUE(Has(second, "Dentist (:30)"));
    EXPECT_TRUE(fs::is_symlink(sandbox.PathOf("TIMEDATA.PAK")));
    EXPECT_FALSE(sandbox.Exists("TIMEDATA.BAK"));
    EXPECT_EQ(WordAt(sandbox, "synced/orvandel.pak", 161), 12 * 60 + 31);
    EXPECT_EQ(WordAt(sandbox, "synced/TIMEDATA.BAK", 113), kToday);
}

// Every save of the run meets the read-only file: the user is told once, the file stays. Its
// completed day is not offered for archiving: the file could not let it go.
TEST(SafekeepingTest, AReadOnlyDataFileIsLeftAloneWithOneMessage) {
    SchedulerSandbox sandbox;
    test::FileImage image;
    image.lastSaveDay = kToday - 1;
    image.firstSaveDay = kToday - 30;
    image.terms.push_back(test::TermImage{static_cast<DayNumber>(kToday - 1),
                                          {{0, 601, {"Done", 0, 30, 0, 0, 0, 0, 0, 0x01}}}});
    image.terms.push_back(test::TermImage{kToday, {{0, 601, {"Dentist", 0, 30}}}});
    const std::vector<std::uint8_t> file = image.Bytes();
    sandbox.WriteFile("TIMEDATA.PAK", file);
    fs::permissions(sandbox.PathOf("TIMEDATA.PAK"), fs::perms::owner_read | fs::perms::group_read);

    DriverRun run =
        sandbox.Run(kClock + "command Save\nkey Ctrl+Down\ntick\ncommand Save\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.LinesWith("\"box\"").size(), 1u);
    EXPECT_TRUE(Has(run, "The data file " + sandbox.PathOf("TIMEDATA.PAK") +
                             " is read-only. Changes will not be saved."));
    EXPECT_EQ(sandbox.ReadFile("TIMEDATA.PAK"), file);
    EXPECT_EQ(fs::status(sandbox.PathOf("TIMEDATA.PAK")).permissions(),
              fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(sandbox.Exists("TIMEDATA.BAK"));
    EXPECT_FALSE(sandbox.Exists("ov-Dec26.arc"));
}

// A folder where nothing can be made: each save says so, naming the folder and the cause.
TEST(SafekeepingTest, AReadOnlyDataDirectoryIsNamedInTheSaveMessage) {
    SchedulerSandbox sandbox;
    const std::vector<std::uint8_t> file = DataFileWith("Dentist");
    sandbox.WriteFile("TIMEDATA.PAK", file);
    fs::permissions(sandbox.Directory(), fs::perms::owner_read | fs::perms::owner_exec);
    test::RunOptions asUser;
    asUser.withoutPermissionOverride = true;
    DriverRun run = sandbox.Run(kClock + "command Save\n", asUser);
    fs::permissions(sandbox.Directory(), fs::perms::owner_all);
    if (run.exitCode == test::kCannotDropOverride) GTEST_SKIP() << "permissions cannot bind here";
    EXPECT_EQ(run.LinesWith("\"text\": \"Unable to open file to save data.\\nNothing can be "
                            "created in " +
                            sandbox.Directory() + ": Permission denied.\"")
                  .size(),
              2u)
        << "the save and the one at the end";
    EXPECT_EQ(sandbox.ReadFile("TIMEDATA.PAK"), file);
}

// A data file that is there but cannot be read is no damaged file: the message says what is
// wrong, does not advise copying the backup over it, and the run ends with it untouched. A
// damaged sample is the sample's fault, not the data file's.
TEST(SafekeepingTest, FilesThatCannotBeReadAreNamedWithTheirRealCause) {
    const struct {
        const char* name;
        void (*make)(const SchedulerSandbox&);
        std::string message;
    } cases[] = {
        {"a directory",
         [](const SchedulerSandbox& s) { fs::create_directory(s.PathOf("TIMEDATA.PAK")); },
         " is a directory, not a file."},
        {"too large",
         [](const SchedulerSandbox& s) {
             s.WriteFile("TIMEDATA.PAK", {});
             fs::resize_file(s.PathOf("TIMEDATA.PAK"), (16u << 20) + 1);
         },
         " is larger than the 16 MB that Orvandel can hold."},
        {"a pipe",
         [](const SchedulerSandbox& s) { mkfifo(s.PathOf("TIMEDATA.PAK").c_str(), 0600); },
         " is not a plain file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulerSandbox sandbox;
        c.make(sandbox);
        sandbox.ProvideSample();
        DriverRun run = sandbox.Run(kClock + "dump\n");
        EXPECT_TRUE(
            Has(run, "Cannot load Data File. " + sandbox.PathOf("TIMEDATA.PAK") + c.message));
        EXPECT_FALSE(Has(run, "copy timedata.bak"));
        EXPECT_FALSE(Has(run, "Welcome to Orvandel"));
        EXPECT_FALSE(Has(run, "\"window\""));
        EXPECT_EQ(run.lines.back(), "{\"exit\": 0}");
        EXPECT_FALSE(sandbox.Exists("TIMEDATA.BAK"));
        EXPECT_FALSE(sandbox.Exists("TIMEDATA.PAK.tmp"));
    }

    SchedulerSandbox sandbox;
    std::vector<std::uint8_t> sample = DataFileWith("Sample event");
    sample.resize(700);
    sandbox.WriteFile(".share/SAMPLE.PAK", sample);
    DriverRun run = sandbox.Run(kClock + "dump\n");
    EXPECT_TRUE(Has(run, "Error reading data. SAMPLE.PAK file corrupted: " +
                             sandbox.PathOf(".share/SAMPLE.PAK") +
                             ". Reinstalling Orvandel gives a good copy."));
    EXPECT_FALSE(Has(run, "TIMEDATA.PAK file corrupted"));
    EXPECT_FALSE(sandbox.Exists("TIMEDATA.PAK"));
}

TEST(SafekeepingTest, ADataFileWithoutReadPermissionIsNamedAndLeftAlone) {
    SchedulerSandbox sandbox;
    const std::vector<std::uint8_t> file = DataFileWith("Dentist");
    sandbox.WriteFile("TIMEDATA.PAK", file);
    fs::permissions(sandbox.PathOf("TIMEDATA.PAK"), fs::perms::none);
    test::RunOptions asUser;
    asUser.withoutPermissionOverride = true;
    DriverRun run = sandbox.Run(kClock + "dump\n", asUser);
    if (run.exitCode == test::kCannotDropOverride) GTEST_SKIP() << "permissions cannot bind here";
    EXPECT_TRUE(Has(run, "Cannot load Data File. " + sandbox.PathOf("TIMEDATA.PAK") +
                             " cannot be read: Permission denied."));
    EXPECT_FALSE(Has(run, "\"window\""));
    fs::permissions(sandbox.PathOf("TIMEDATA.PAK"), fs::perms::owner_read);
    EXPECT_EQ(sandbox.ReadFile("TIMEDATA.PAK"), file);
    EXPECT_FALSE(sandbox.Exists("TIMEDATA.BAK"));
}

// With the data file gone and its backup there, the backup is offered; declined, the sample is
// shown, and its saves keep the backup, which may be the user's only copy.
TEST(SafekeepingTest, ALoneBackupIsOfferedAndNeverRotatedAway) {
    const std::string question = "TIMEDATA.PAK is missing from ";
    const std::vector<std::uint8_t> backup = DataFileWith("Dentist");
    {
        SchedulerSandbox sandbox;
        sandbox.ProvideSample();
        sandbox.WriteFile("TIMEDATA.BAK", backup);
        DriverRun run = sandbox.Run(kClock + "dump\nkey Ctrl+Down\ntick\nclose\n");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(Has(run, question + sandbox.Directory() +
                                 ", but TIMEDATA.BAK there holds the last saved data. Use it?\", "
                                 "\"buttons\": \"yesno\", \"icon\": \"question\""));
        EXPECT_FALSE(Has(run, "Welcome to Orvandel"));
        EXPECT_TRUE(Has(run, "Dentist (:30)"));
        EXPECT_EQ(WordAt(sandbox, "TIMEDATA.PAK", 113), kToday);
        EXPECT_EQ(sandbox.ReadFile("TIMEDATA.BAK"), backup);
    }
    SchedulerSandbox sandbox;
    sandbox.ProvideSample();
    sandbox.WriteFile("TIMEDATA.BAK", backup);
    DriverRun run = sandbox.Run(kClock + "answer no\nkey Ctrl+Down\ntick\ncommand Save\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(Has(run, question));
    EXPECT_TRUE(Has(run, "Welcome to Orvandel"));
    EXPECT_TRUE(sandbox.Exists("TIMEDATA.PAK"));
    EXPECT_EQ(sandbox.ReadFile("TIMEDATA.BAK"), backup);
}

// A completed event whose begin has no magnitude (-32768) sent the views into repainting for
// ever once two windows showed its day; such a file is refused as damaged.
TEST(SafekeepingTest, ABeginWithoutMagnitudeIsRefusedInsteadOfRepaintingForEver) {
    SchedulerSandbox sandbox;
    test::FileImage image;
    image.lastSaveDay = kToday - 1;
    image.firstSaveDay = kToday - 1;
    test::TermImage today{kToday};
    today.entries.push_back({0, -32768, {"Done", 0, 30, 0, 0, 0, 0, 0, 0x01}});
    image.terms.push_back(today);
    sandbox.WriteFile("TIMEDATA.PAK", image.Bytes());
    DriverRun run =
        sandbox.Run(kClock + "command MultipleSchedules\nkey Right\nkey Keypad-\ndump\n");
    EXPECT_EQ(run.exitCode, 0) << "the run ended";
    EXPECT_TRUE(Has(run, "TIMEDATA.PAK file corrupted."));
    EXPECT_EQ(sandbox.ReadFile("TIMEDATA.PAK"), image.Bytes());
}

// A session with a runtime directory of its own (another login, a container) meets the lock
// of the data directory.
TEST(SafekeepingTest, ASecondSessionOnTheSameDataDirectoryIsRefused) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", DataFileWith("Dentist"));
    test::StartedRun first = sandbox.Start(kClock + "dump timers\nwait 20\n");
    ASSERT_TRUE(first.WaitForOutput("\"timers\""));

    fs::create_directory(sandbox.PathOf(".run2"));
    fs::permissions(sandbox.PathOf(".run2"), fs::perms::owner_all);  // as Qt wants it
    test::RunOptions otherSession;
    otherSession.environment = {{"ORVANDEL_RUNTIME_DIR", sandbox.PathOf(".run2")},
                                {"XDG_RUNTIME_DIR", sandbox.PathOf(".run2")}};
    DriverRun second = sandbox.Run(kClock + "dump\n", otherSession);
    EXPECT_TRUE(Has(second, "Orvandel is already running on " + sandbox.PathOf("TIMEDATA.PAK") +
                                " in another session."));
    EXPECT_FALSE(Has(second, "\"window\""));
    EXPECT_EQ(second.exitCode, 0);

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Finish().exitCode, 0);
    EXPECT_EQ(sandbox.Run(kClock + "close\n", otherSession).exitCode, 0) << "free once it ended";
}

// A data file reached through a link from another directory is still one data file: whichever
// directory the first scheduler runs in, a second one in the other is refused, naming the file
// the link leads to.
TEST(SafekeepingTest, ASecondSchedulerThroughALinkToTheDataFileIsRefused) {
    SchedulerSandbox home;
    SchedulerSandbox linked;
    home.WriteFile("TIMEDATA.PAK", DataFileWith("Dentist"));
    fs::create_symlink(home.PathOf("TIMEDATA.PAK"), linked.PathOf("TIMEDATA.PAK"));
    const std::string refusal = "Orvandel is already running on " +
                                fs::canonical(home.PathOf("TIMEDATA.PAK")).string() +
                                " in another session.";
    for (const bool throughTheLinkFirst : {false, true}) {
        SCOPED_TRACE(throughTheLinkFirst ? "the link's directory first" : "the file's first");
        const SchedulerSandbox& first = throughTheLinkFirst ? linked : home;
        const SchedulerSandbox& second = throughTheLinkFirst ? home : linked;
        test::StartedRun running = first.Start(kClock + "dump timers\nwait 20\n");
        ASSERT_TRUE(running.WaitForOutput("\"timers\""));
        DriverRun refused = second.Run(kClock + "dump\n");
        EXPECT_TRUE(Has(refused, refusal));
        EXPECT_FALSE(Has(refused, "\"window\""));
        running.Signal(SIGTERM);
        EXPECT_EQ(running.Finish().exitCode, 0);
    }
    EXPECT_TRUE(fs::is_symlink(linked.PathOf("TIMEDATA.PAK")));
}

// Logout, shutdown and a closed terminal end the program as closing does, with its save, also
// while a dialog is open.
TEST(SafekeepingTest, EndSignalsSaveAsClosingDoes) {
    const struct {
        const char* name;
        int signal;
        std::string before;
        std::string ready;
    } cases[] = {
        {"terminate", SIGTERM, "", "\"timers\""},
        {"hang up", SIGHUP, "", "\"timers\""},
        {"terminate in a dialog", SIGTERM, "command WeekAtAGlance\ndump\n",
         "\"dialog\": \"WkGlance\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulerSandbox sandbox;
        sandbox.ProvideSample();
        test::StartedRun run =
            sandbox.Start("clock 2026-12-15 10:40\n" + c.before + "dump timers\nwait 20\n");
        ASSERT_TRUE(run.WaitForOutput(c.ready));
        run.Signal(c.signal);
        DriverRun ended = run.Finish();
        EXPECT_EQ(ended.exitCode, 0) << ended.errors;
        ASSERT_FALSE(ended.lines.empty());
        EXPECT_EQ(ended.lines.back(), "{\"exit\": 0}");
        ASSERT_TRUE(sandbox.Exists("TIMEDATA.PAK"));
        EXPECT_EQ(WordAt(sandbox, "TIMEDATA.PAK", 161), 10 * 60 + 41);
    }
}

// An entry of a window registry whose process ended counts for nothing, even when its number
// now belongs to a running process (here the first process of the system).
TEST(SafekeepingTest, AStaleNotebookEntryDoesNotHoldUpClosing) {
    SchedulerSandbox sandbox;
    fs::create_directory(sandbox.PathOf(".run/windows"));
    sandbox.WriteFile(".run/windows/1-7", Bytes("Orvandel Notebook - FIRST.NBK"));
    DriverRun run = sandbox.Run(kClock + "close\n");
    EXPECT_FALSE(Has(run, "Finish Notebook sessions before exiting Orvandel."));
    EXPECT_TRUE(sandbox.Exists("TIMEDATA.PAK"));
}

// Without its script an automation run does nothing of the real program's: it says why and
// fails. A run leaves no runtime directory of its own behind.
TEST(SafekeepingTest, AutomationRunsNeedTheirScriptAndLeaveNothingBehind) {
    SchedulerSandbox sandbox;
    fs::create_directory(sandbox.PathOf("tmp"));
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--automate", sandbox.PathOf("missing.txt")},
         "cannot read the script " + sandbox.PathOf("missing.txt") + ": No such file or directory"},
        {{"--automate", sandbox.Directory()}, "it is not a file"},
        {{"--automate"}, "a value is missing after '--automate'"},
    };
    for (const auto& c : cases) {
        test::RunOptions options;
        options.arguments = c.arguments;
        options.environment = {{"TMPDIR", sandbox.PathOf("tmp")}};
        DriverRun run = sandbox.Run("", options);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(sandbox.Exists("TIMEDATA.PAK"));
    }

    test::RunOptions ownRuntime;
    ownRuntime.environment = {{"ORVANDEL_RUNTIME_DIR", ""}, {"TMPDIR", sandbox.PathOf("tmp")}};
    ASSERT_EQ(sandbox.Run(kClock + "dump\n", ownRuntime).exitCode, 0);
    EXPECT_TRUE(fs::is_empty(sandbox.PathOf("tmp")));
}

// Runs killed at random moments while they save, again and again: afterwards the data file is
// always the previous one or the new one, whole, and so is its backup.
TEST(SafekeepingTest, AKillDuringSavingLeavesAWholeFile) {
    SchedulerSandbox sandbox;
    const std::vector<std::uint8_t> previous = DataFileWith("Dentist");
    sandbox.WriteFile("TIMEDATA.PAK", previous);
    std::string saves;
    for (int i = 0; i < 200; ++i)
        saves += "command Save\n";
    const std::string script = "clock 2026-12-20 12:30\n" + saves;
    ASSERT_EQ(sandbox.Run(script).exitCode, 0);
    const std::vector<std::uint8_t> saved = sandbox.ReadFile("TIMEDATA.PAK");
    ASSERT_NE(saved, previous);

    std::mt19937 random(11);
    for (int trial = 0; trial < 12; ++trial) {
        fs::remove(sandbox.PathOf("TIMEDATA.BAK"));
        sandbox.WriteFile("TIMEDATA.PAK", previous);
        test::StartedRun run = sandbox.Start(script);
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
        run.Signal(SIGKILL);
        run.Finish();
        const std::vector<std::uint8_t> file = sandbox.ReadFile("TIMEDATA.PAK");
        EXPECT_TRUE(file == previous || file == saved) << "trial " << trial;
        if (sandbox.Exists("TIMEDATA.BAK")) {
            const std::vector<std::uint8_t> backup = sandbox.ReadFile("TIMEDATA.BAK");
            EXPECT_TRUE(backup == previous || backup == saved) << "trial " << trial;
        }
    }
}

}  // namespace
}  // namespace ov
