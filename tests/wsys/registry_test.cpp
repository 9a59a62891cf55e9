/*
 * Checks the list of top-level windows that programs share through files in the runtime directory:
 * one file per window below `windows`, named by process number and handle, with the title inside.
 * Each test has a temporary directory as its runtime directory. Other programs are played by
 * forked children, because an entry counts only while a living process holds it.
 */
#include "wsys/registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include "tests/wsys/files_fixture.h"
#include "wsys/runtime.h"

namespace wsys {
namespace {

class RegistryTest : public test::TempDirectoryTest {
  protected:
    RegistryTest() { SetRuntimeDirectory(directory.string()); }
    ~RegistryTest() override { SetRuntimeDirectory(""); }

    // Registers a window from a child process that keeps running until `Stop`.
    pid_t OtherProgram(unsigned handle, const std::string& title) {
        // The pipe makes the parent wait until the child has registered its window; without it a
        // test could read the list too early.
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid_t child = fork();
        if (child == 0) {
            RegisterTopLevelWindow(handle, title);
            char byte = 1;
            (void)!write(ready[1], &byte, 1);
            // The child must stay alive to hold its entry, and must not return into the test
            // runner.
            pause();
            _exit(0);
        }
        char byte = 0;
        (void)!read(ready[0], &byte, 1);
        close(ready[0]);
        close(ready[1]);
        return child;
    }

    void Stop(pid_t child) {
        // SIGKILL gives the child no chance to unregister, so its file stays behind. After waitpid
        // the process has surely ended.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }

    std::vector<std::string> TitlesStartingWith(const std::string& prefix) {
        std::vector<std::string> titles;
        for (const RegisteredWindow& entry : OtherProgramsWindows()) {
            // Only a match at position 0 counts, so "Notes about Orvandel Notebook" is left out.
            if (entry.title.rfind(prefix, 0) == 0) titles.push_back(entry.title);
        }
        return titles;
    }
};

TEST_F(RegistryTest, OtherProgramsWindowsAreListedWithTheirTitles) {
    RegisterTopLevelWindow(1, "Orvandel");
    pid_t notebook = OtherProgram(1, "Orvandel Notebook - FIRST.NBK");
    pid_t other = OtherProgram(7, "Notes about Orvandel Notebook");
    EXPECT_EQ(TitlesStartingWith("Orvandel Notebook"),
              (std::vector<std::string>{"Orvandel Notebook - FIRST.NBK"}));
    // The test's own window is missing here but counted in the full list, hence 2 and 3. Two of
    // the windows share the handle 1 and differ only in their process.
    EXPECT_EQ(OtherProgramsWindows().size(), 2u);
    EXPECT_EQ(RegisteredWindows().size(), 3u);
    Stop(notebook);
    Stop(other);
    UnregisterTopLevelWindow(1);
}

TEST_F(RegistryTest, EntriesOfEndedProcessesAreIgnoredAndRemoved) {
    pid_t notebook = OtherProgram(3, "Orvandel Notebook");
    Stop(notebook);
    std::filesystem::path stale = directory / "windows" / (std::to_string(notebook) + "-3");
    ASSERT_TRUE(std::filesystem::exists(stale));
    // Reading the list is what removes the stale file: it is there before this call and gone after
    // it.
    EXPECT_TRUE(TitlesStartingWith("Orvandel Notebook").empty());
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// A process number is used again once its process has ended: an entry counts only while a
// process holds it, whatever process now has its number.
TEST_F(RegistryTest, AnEntryThatNoProcessHoldsIsStaleWhateverItsNumberNames) {
    // Both names carry the number of a running process, 1 and the test's own, but the files were
    // written by hand and no process holds them.
    Make("windows/1-7", "Orvandel Notebook");
    Make("windows/" + std::to_string(getpid()) + "-8", "Orvandel Notebook");
    EXPECT_TRUE(RegisteredWindows().empty());
    EXPECT_FALSE(std::filesystem::exists(directory / "windows" / "1-7"));
}

TEST_F(RegistryTest, TitlesAreUpdatedAndEntriesRemoved) {
    RegisterTopLevelWindow(2, "Orvandel");
    // Registering the same handle again changes the title and adds no second entry.
    RegisterTopLevelWindow(2, "Orvandel Notebook");
    Make("windows/garbage", "not an entry");
    // A name counts only if both parts are numbers; "12x" is not one.
    Make("windows/12x-4", "not an entry either");
    std::vector<RegisteredWindow> entries = RegisteredWindows();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].pid, getpid());
    EXPECT_EQ(entries[0].handle, 2u);
    EXPECT_EQ(entries[0].title, "Orvandel Notebook");
    UnregisterTopLevelWindow(2);
    EXPECT_TRUE(RegisteredWindows().empty());
}

}  // namespace
}  // namespace wsys
