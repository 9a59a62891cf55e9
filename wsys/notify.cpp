#include "wsys/notify.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <map>

#include "wsys/detail.h"

namespace wsys {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// Critical notifications stay on the screen until they are taken away.
constexpr uchar kCriticalUrgency = 2;

struct Shown {
    unsigned serverId = 0;   // known once the service has answered
    bool withdrawn = false;  // taken away before that answer came
};

std::map<NotificationId, Shown> shown;
NotificationId lastId = 0;

QDBusMessage Call(const char* method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

void Close(unsigned serverId) {
    QDBusMessage message = Call("CloseNotification");
    message << serverId;
    QDBusConnection::sessionBus().send(message);
}

// The service's answer to Notify: its number for the notification, or an error when there is
// no service.
void OnAnswer(NotificationId id, QDBusPendingCallWatcher* watcher) {
    const QDBusPendingReply<unsigned> reply = *watcher;
    watcher->deleteLater();
    auto it = shown.find(id);
    if (it == shown.end()) return;
    if (reply.isValid() && !it->second.withdrawn) {
        it->second.serverId = reply.value();
        return;
    }
    if (reply.isValid()) Close(reply.value());
    shown.erase(it);
}

}  // namespace

NotificationId ShowDesktopNotification(const std::string& summary, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return 0;
    QDBusMessage message = Call("Notify");
    const QVariantMap hints{{"urgency", QVariant::fromValue(kCriticalUrgency)},
                            {"desktop-entry", QString("orvandel")}};
    // A service that reads markup in the body must see the text as text.
    message << QString("Orvandel") << 0u << QString() << detail::ToQt(summary)
            << detail::ToQt(body).toHtmlEscaped() << QStringList() << hints << -1;
    const NotificationId id = ++lastId;
    shown[id] = Shown{};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [id](QDBusPendingCallWatcher* answered) { OnAnswer(id, answered); });
    return id;
}

void WithdrawDesktopNotification(NotificationId id) {
    auto it = shown.find(id);
    if (it == shown.end()) return;
    if (it->second.serverId == 0) {
        it->second.withdrawn = true;
        return;
    }
    Close(it->second.serverId);
    shown.erase(it);
}

}  // namespace wsys
