/*
 * Watches a scratch file in place of the system's zone file, replaces it, and checks that both
 * top-level windows record one time-change message while the child records none.
 */
#include "wsys/timechange.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch.h"
#include "tests/wsys/fixture.h"

namespace wsys {
namespace {

class TimeChangeTest : public test::WindowTest {};

// A new time zone reaches every top-level window as the time-change message, through the
// program's own loop.
TEST_F(TimeChangeTest, ANewZoneIsToldToEveryTopLevelWindow) {
    const ov::test::ScratchDirectory scratch("wsys-zone");
    const std::filesystem::path directory = scratch.Path();
    std::ofstream(directory / "localtime") << "zone A";
    WatchSystemClock((directory / "localtime").string());
    const WindowHandle first = MakeTopLevel(), second = MakeTopLevel("Second");
    MakeChild(first, 1, Rect{0, 0, 10, 10});
    ProcessUntilIdle();

    // The new zone is written beside the old file and renamed over it, so the watched path changes
    // in one step and never holds half-written text.
    std::ofstream(directory / "localtime.new") << "zone B";
    std::filesystem::rename(directory / "localtime.new", directory / "localtime");
    QElapsedTimer waited;
    waited.start();
    // Each turn waits up to 50 ms for Qt events, then runs the window queue; after 30 seconds the
    // loop gives up, and the counts below fail instead of the test hanging.
    while (Count(first, MessageKind::TimeChange) == 0 && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ProcessUntilIdle();
    }
    EXPECT_EQ(Count(first, MessageKind::TimeChange), 1);
    EXPECT_EQ(Count(second, MessageKind::TimeChange), 1);
    int toChildren = 0;
    for (const Message& m : received)
        toChildren += m.kind == MessageKind::TimeChange && m.window != first && m.window != second;
    EXPECT_EQ(toChildren, 0);

    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace wsys
