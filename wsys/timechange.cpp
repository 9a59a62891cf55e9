#include "wsys/timechange.h"

#include <QSocketNotifier>
#include <ctime>
#include <memory>

#include "wsys/clockwatch.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys {
namespace {

struct Watches {
    ClockSetWatch clock;
    ZoneWatch zone;
    std::unique_ptr<QSocketNotifier> clockNotifier;
    std::unique_ptr<QSocketNotifier> zoneNotifier;

    explicit Watches(const std::string& zoneFile) : zone(zoneFile) {}
};

std::unique_ptr<Watches> watches;

std::unique_ptr<QSocketNotifier> WhenReadable(int descriptor,
                                              const std::function<void()>& reaction) {
    if (descriptor < 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, reaction);
    return notifier;
}

}  // namespace

void WatchSystemClock(const std::string& zoneFile) {
    watches = std::make_unique<Watches>(zoneFile);
    watches->clockNotifier = WhenReadable(watches->clock.Descriptor(), [] {
        if (watches->clock.ClockWasSet()) BroadcastTimeChange();
    });
    watches->zoneNotifier = WhenReadable(watches->zone.Descriptor(), [] {
        if (!watches->zone.ZoneChanged()) return;
        tzset();  // the local time is read in the new zone from now on
        BroadcastTimeChange();
    });
}

void BroadcastTimeChange() {
    for (WindowHandle window : GetTopLevelWindows())
        PostMessage(window, MessageKind::TimeChange);
}

}  // namespace wsys
