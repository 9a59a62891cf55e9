// The main of the window-system tests: the offscreen platform, a runtime directory of the
// run's own (also Qt's, unless the session has one), no session bus but a test's own, and the
// application object (not when CTest only lists the tests).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

#include "tests/support/scratch.h"
#include "tests/support/session_bus.h"
#include "wsys/runtime.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", ov::test::NoSessionBus().c_str(), 1);
    const ov::test::ScratchDirectory runtime("orvandel-wsys-test");
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 0);
    wsys::SetRuntimeDirectory(runtime.Path());
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
