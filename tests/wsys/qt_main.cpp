// The main of the window-system tests: the offscreen platform, a runtime directory of the
// run's own, no session bus but a test's own, and the application object (not when CTest only
// lists the tests).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <string>

#include "tests/support/session_bus.h"
#include "wsys/runtime.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", ov::test::NoSessionBus().c_str(), 1);
    if (getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string directory = "/tmp/orvandel-test-" + std::to_string(getuid());
        mkdir(directory.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    }
    char pattern[] = "/tmp/orvandel-wsys-test-XXXXXX";
    if (const char* own = mkdtemp(pattern)) wsys::SetRuntimeDirectory(own);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
