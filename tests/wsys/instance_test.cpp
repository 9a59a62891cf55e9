#include "wsys/instance.h"

#include <sys/wait.h>
#include <unistd.h>

#include "tests/wsys/files_fixture.h"
#include "wsys/runtime.h"

namespace wsys {
namespace {

class InstanceTest : public test::TempDirectoryTest {
  protected:
    InstanceTest() { SetRuntimeDirectory(directory.string()); }
    ~InstanceTest() override {
        ReleaseInstanceLock("ov");
        SetRuntimeDirectory("");
    }
};

// What a second process gets when it asks for the lock: 1 refused, 0 granted.
int ClaimInAnotherProcess(const std::string& name) {
    pid_t child = fork();
    if (child == 0) _exit(ClaimSingleInstance(name) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WEXITSTATUS(status);
}

TEST_F(InstanceTest, SecondProcessIsRefusedWhileTheFirstHoldsTheLock) {
    EXPECT_EQ(ClaimInAnotherProcess("ov"), 0);  // its lock went with it
    ASSERT_TRUE(ClaimSingleInstance("ov"));
    EXPECT_TRUE(ClaimSingleInstance("ov"));
    EXPECT_EQ(ClaimInAnotherProcess("ov"), 1);
    EXPECT_EQ(ClaimInAnotherProcess("ovnb"), 0);  // locks are per program
    ReleaseInstanceLock("ov");
    EXPECT_EQ(ClaimInAnotherProcess("ov"), 0);
}

TEST_F(InstanceTest, RuntimeDirectoryFollowsTheEnvironment) {
    SetRuntimeDirectory("");
    setenv("ORVANDEL_RUNTIME_DIR", directory.c_str(), 1);
    EXPECT_EQ(RuntimeDirectory(), directory.string());
    unsetenv("ORVANDEL_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", "/run/user/test", 1);
    EXPECT_EQ(RuntimeDirectory(), "/run/user/test");
}

}  // namespace
}  // namespace wsys
