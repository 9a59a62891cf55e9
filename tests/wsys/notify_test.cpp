#include "wsys/notify.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <chrono>

#include "tests/support/session_bus.h"

namespace ov::test {
namespace {

// Lets the program's side of the bus run until `done` holds, half a minute at most.
template <typename Condition>
void RunEventsUntil(Condition done, std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::vector<std::string> CallsAfterEvents(const PrivateSessionBus& bus, std::size_t count) {
    RunEventsUntil([&] { return bus.NotificationCalls().size() >= count; });
    return bus.NotificationCalls();
}

// The process keeps its first session bus, so one test walks through the states: no service
// on the bus, then the service, with notifications withdrawn after and before its answer.
TEST(NotifyTest, NotificationsReachTheServiceAndAreWithdrawn) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);

    wsys::NotificationId unheard = wsys::ShowDesktopNotification("Nobody", "listens");
    EXPECT_NE(unheard, 0u);
    RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    wsys::WithdrawDesktopNotification(unheard);

    ASSERT_TRUE(bus.StartNotificationService());
    wsys::NotificationId first =
        wsys::ShowDesktopNotification("Caf\xE9 <b>", "scheduled to begin in 15 minutes.");
    ASSERT_EQ(CallsAfterEvents(bus, 1),
              std::vector<std::string>{"Notify app=Orvandel summary=Café <b> body=scheduled to "
                                       "begin in 15 minutes. urgency=2 entry=orvandel "
                                       "timeout=-1"});
    // The answer gives the service's number of the notification, which the withdrawal names.
    RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    wsys::WithdrawDesktopNotification(first);
    EXPECT_EQ(CallsAfterEvents(bus, 2).back(), "CloseNotification 41");

    wsys::NotificationId second = wsys::ShowDesktopNotification("Gym", "a & b");
    wsys::WithdrawDesktopNotification(second);
    const std::vector<std::string> calls = CallsAfterEvents(bus, 4);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].substr(0, 40), "Notify app=Orvandel summary=Gym body=a &");
    EXPECT_EQ(calls[3], "CloseNotification 42");
}

}  // namespace
}  // namespace ov::test
