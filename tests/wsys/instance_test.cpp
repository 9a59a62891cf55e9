/*
 * Checks the locks that keep a program, or a data directory, to one process at a time, and the
 * choice of the directory for runtime files. A second process is played by a forked child that
 * tries the claim and reports the answer in its exit status.
 */
#include "wsys/instance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include "tests/wsys/files_fixture.h"
#include "wsys/runtime.h"

namespace wsys {
namespace {

class InstanceTest : public test::TempDirectoryTest {
  protected:
    // A private runtime directory keeps the test's locks apart from those of a program really
    // running on the machine.
    InstanceTest() { SetRuntimeDirectory(directory.string()); }
    ~InstanceTest() override {
        ReleaseInstanceLock("ov");
        SetRuntimeDirectory("");
    }
};

// What a second process gets when it asks for the lock: 1 refused, 0 granted.
int ClaimInAnotherProcess(const std::string& name) {
    pid_t child = fork();
    // _exit ends the child without running destructors, which would otherwise remove the test's
    // directory while the parent still uses it.
    if (child == 0) _exit(ClaimSingleInstance(name) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WEXITSTATUS(status);
}

// The child's lock ends with the child, so the first claim leaves the way free. The process
// holding a lock may claim it again, and one release then gives it up although it was claimed
// twice.
TEST_F(InstanceTest, SecondProcessIsRefusedWhileTheFirstHoldsTheLock) {
    EXPECT_EQ(ClaimInAnotherProcess("ov"), 0);  // its lock went with it
    ASSERT_TRUE(ClaimSingleInstance("ov"));
    EXPECT_TRUE(ClaimSingleInstance("ov"));
    EXPECT_EQ(ClaimInAnotherProcess("ov"), 1);
    EXPECT_EQ(ClaimInAnotherProcess("ovnb"), 0);  // locks are per program
    ReleaseInstanceLock("ov");
    EXPECT_EQ(ClaimInAnotherProcess("ov"), 0);
}

// The data directory's lock holds between processes whatever runtime directories they have.
TEST_F(InstanceTest, ADataDirectoryIsClaimedByOneProcessAtATime) {
    auto claimElsewhere = [](const std::string& data) {
        pid_t child = fork();
        if (child == 0) {
            // Set after the fork, so it changes only the child. The claim must still be refused,
            // which shows that this lock does not live in the runtime directory.
            SetRuntimeDirectory("/nonexistent");
            _exit(ClaimDataDirectory(data) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WEXITSTATUS(status);
    };
    std::string data = (directory / "data").string();
    std::filesystem::create_directory(data);
    ASSERT_TRUE(ClaimDataDirectory(data));
    EXPECT_TRUE(ClaimDataDirectory(data));
    EXPECT_EQ(claimElsewhere(data), 1);
    EXPECT_EQ(claimElsewhere(directory.string()), 0);
    ReleaseDataDirectory(data);
    EXPECT_EQ(claimElsewhere(data), 0);
    EXPECT_TRUE(ClaimDataDirectory((directory / "missing").string())) << "nothing to hold";
}

// An empty setting makes the environment count: ORVANDEL_RUNTIME_DIR first, then XDG_RUNTIME_DIR.
TEST_F(InstanceTest, RuntimeDirectoryFollowsTheEnvironment) {
    SetRuntimeDirectory("");
    setenv("ORVANDEL_RUNTIME_DIR", directory.c_str(), 1);
    EXPECT_EQ(RuntimeDirectory(), directory.string());
    unsetenv("ORVANDEL_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", "/run/user/test", 1);
    EXPECT_EQ(RuntimeDirectory(), "/run/user/test");
}

// Without XDG_RUNTIME_DIR the directory is one of the user's own in the temporary directory:
// made private, or made private again, and never one that is a link or another user's.
TEST_F(InstanceTest, TheFallbackRuntimeDirectoryIsPrivateAndTheUsersOwn) {
    SetRuntimeDirectory("");
    unsetenv("ORVANDEL_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", directory.c_str(), 1);
    const std::filesystem::path fallback = directory / ("orvandel-" + std::to_string(getuid()));
    EXPECT_EQ(RuntimeDirectory(), fallback.string());
    EXPECT_EQ(std::filesystem::status(fallback).permissions(), std::filesystem::perms::owner_all);
    // Opens the directory to everyone, so that the next call has to narrow it to its owner again.
    std::filesystem::permissions(fallback, std::filesystem::perms::all);
    EXPECT_EQ(RuntimeDirectory(), fallback.string());
    EXPECT_EQ(std::filesystem::status(fallback).permissions(), std::filesystem::perms::owner_all);

    std::filesystem::remove(fallback);
    std::filesystem::create_directory(directory / "elsewhere");
    std::filesystem::create_directory_symlink(directory / "elsewhere", fallback);
    EXPECT_EQ(RuntimeDirectory(), "");
    EXPECT_TRUE(ClaimSingleInstance("ov")) << "without a runtime directory nothing is refused";
    // Only root can give a directory to another user, so this case runs just for root.
    if (getuid() == 0) {
        std::filesystem::remove(fallback);
        std::filesystem::create_directory(fallback);
        ASSERT_EQ(chown(fallback.c_str(), 65534, 65534), 0);
        EXPECT_EQ(RuntimeDirectory(), "");
    }
    unsetenv("TMPDIR");
}

}  // namespace
}  // namespace wsys
