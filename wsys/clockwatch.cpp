#include "wsys/clockwatch.h"

#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

namespace wsys {

ClockSetWatch::ClockSetWatch() : fd_(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    Arm();
}

ClockSetWatch::~ClockSetWatch() {
    if (fd_ >= 0) close(fd_);
}

void ClockSetWatch::Arm() {
    if (fd_ < 0) return;
    // Far beyond any date, with room to spare for a clock that is shifted as a whole (faketime
    // moves the times a program gives by its offset, and the largest time would overflow).
    itimerspec never{};
    never.it_value.tv_sec = std::numeric_limits<std::time_t>::max() / 2;
    if (timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

// A cancelled timer makes read fail with ECANCELED; with no news it fails with EAGAIN. Should
// arming again fail, this still returns true, but the descriptor is -1 from then on.
bool ClockSetWatch::ClockWasSet() {
    std::uint64_t expirations = 0;
    if (fd_ < 0 || read(fd_, &expirations, sizeof expirations) >= 0 || errno != ECANCELED)
        return false;
    Arm();
    return true;
}

ZoneWatch::ZoneWatch(const std::string& zoneFile) {
    const std::size_t slash = zoneFile.rfind('/');
    // The slash stays with the directory, so "/localtime" gives "/" and not an empty path.
    const std::string directory = slash == std::string::npos ? "." : zoneFile.substr(0, slash + 1);
    name_ = slash == std::string::npos ? zoneFile : zoneFile.substr(slash + 1);
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The zone is set by replacing the file (a new link renamed over it) or by writing it.
    const std::uint32_t events = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE;
    if (fd_ >= 0 && inotify_add_watch(fd_, directory.c_str(), events) < 0) {
        close(fd_);
        fd_ = -1;
    }
}

ZoneWatch::~ZoneWatch() {
    if (fd_ >= 0) close(fd_);
}

bool ZoneWatch::ZoneChanged() {
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    ssize_t length = 0;
    // Reads until nothing is queued; events left behind would keep the descriptor readable.
    while (fd_ >= 0 && (length = read(fd_, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name_ == event->name) changed = true;
            // Records vary in length: len counts the name with its padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}

}  // namespace wsys
