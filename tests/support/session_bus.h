#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

// A session bus of the test's own: dbus-daemon with a configuration that starts no services,
// in a directory of its own, and on request the test notification service on it. Nothing of
// the user's own session bus is touched.
namespace ov::test {

class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's address for DBUS_SESSION_BUS_ADDRESS; empty when the daemon did not start.
    const std::string& Address() const { return address_; }
    // Starts the notification service; true once it owns its name on the bus.
    bool StartNotificationService();
    // The calls the service got, a line each ("Notify app=... summary=... body=...").
    std::vector<std::string> NotificationCalls() const;
    // Waits (half a minute at most) until the service got `count` calls.
    std::vector<std::string> AwaitNotificationCalls(std::size_t count) const;

  private:
    const ScratchDirectory scratch_{"ov-bus"};
    const std::string directory_ = scratch_.Path();
    std::string address_;
    pid_t daemon_ = -1;
    pid_t service_ = -1;
};

// An address where no bus listens: for runs that must not reach the user's session bus.
std::string NoSessionBus();

}  // namespace ov::test
