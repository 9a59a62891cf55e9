#pragma once

#include <string>

// What tells the program that the time of day jumped: the system clock was set, or the time
// zone was changed. Each watch is a file descriptor that becomes readable when it may have
// news; the program's loop waits on it with its other input.
namespace wsys {

// A timer on the real-time clock, due at the end of time, that the kernel cancels whenever the
// clock is set (a timerfd with TFD_TIMER_CANCEL_ON_SET): the standard way on Linux to hear of
// a set clock.
class ClockSetWatch {
  public:
    ClockSetWatch();
    ~ClockSetWatch();
    ClockSetWatch(const ClockSetWatch&) = delete;
    ClockSetWatch& operator=(const ClockSetWatch&) = delete;

    int Descriptor() const { return fd_; }  // -1 when the system has no such timer
    // Once the descriptor is readable: whether the clock was set. The watch is armed again.
    bool ClockWasSet();

  private:
    void Arm();
    int fd_ = -1;
};

// The local time zone's file (/etc/localtime, which setting the zone replaces): a watch on
// its directory for that name.
class ZoneWatch {
  public:
    explicit ZoneWatch(const std::string& zoneFile = "/etc/localtime");
    ~ZoneWatch();
    ZoneWatch(const ZoneWatch&) = delete;
    ZoneWatch& operator=(const ZoneWatch&) = delete;

    int Descriptor() const { return fd_; }  // -1 when the directory cannot be watched
    // Once the descriptor is readable: whether the zone file was replaced or changed.
    bool ZoneChanged();

  private:
    int fd_ = -1;
    std::string name_;
};

}  // namespace wsys
