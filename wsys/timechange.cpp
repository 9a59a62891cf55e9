#include "wsys/timechange.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <ctime>
#include <memory>

#include "wsys/clockwatch.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys {
namespace {

// The watches and their notifiers in the program's loop; a child of the application, so that
// it goes when the application does.
class TimeWatcher : public QObject {
  public:
    explicit TimeWatcher(const std::string& zoneFile)
        : QObject(QCoreApplication::instance()), zone_(zoneFile) {
        clockNotifier_ = WhenReadable(clock_.Descriptor(), [this] {
            if (clock_.ClockWasSet()) BroadcastTimeChange();
        });
        zoneNotifier_ = WhenReadable(zone_.Descriptor(), [this] {
            if (!zone_.ZoneChanged()) return;
            tzset();  // the local time is read in the new zone from now on
            BroadcastTimeChange();
        });
    }

  private:
    static std::unique_ptr<QSocketNotifier> WhenReadable(int descriptor,
                                                         const std::function<void()>& reaction) {
        if (descriptor < 0) return nullptr;
        auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, reaction);
        return notifier;
    }

    ClockSetWatch clock_;
    ZoneWatch zone_;
    // Declared after the watches: they stop listening before the descriptors close.
    std::unique_ptr<QSocketNotifier> clockNotifier_;
    std::unique_ptr<QSocketNotifier> zoneNotifier_;
};

QPointer<TimeWatcher> watcher;

}  // namespace

void WatchSystemClock(const std::string& zoneFile) {
    delete watcher;
    watcher = new TimeWatcher(zoneFile);
}

void BroadcastTimeChange() {
    for (WindowHandle window : GetTopLevelWindows())
        PostMessage(window, MessageKind::TimeChange);
}

}  // namespace wsys
