// A desktop notification service for the tests: owns org.freedesktop.Notifications on the
// session bus that DBUS_SESSION_BUS_ADDRESS names and prints every call it gets as one line on
// standard output ("ready" once it owns the name).
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// Spelled like kService but used differently: that is the bus name to own, this the interface a
// call must be addressed to.
constexpr const char* kInterface = "org.freedesktop.Notifications";

void Print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    // Output to a file or pipe is buffered in blocks, so without the flush a waiting test would
    // not see the line until much later.
    std::fflush(stdout);
}

class NotificationService : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override {
        // False leaves the call to Qt's own handling, as it does for an unknown member or a wrong
        // number of arguments.
        if (call.interface() != kInterface) return false;
        const QList<QVariant> arguments = call.arguments();
        QDBusMessage reply;
        if (call.member() == "Notify" && arguments.size() == 8) {
            const auto hints = qdbus_cast<QVariantMap>(arguments[6]);
            // One arg call replaces the markers in a single pass, so a "%1" inside a summary or
            // body is printed as it stands. A missing urgency hint prints as 0.
            Print(QString("Notify app=%1 summary=%2 body=%3 urgency=%4 entry=%5 timeout=%6")
                      .arg(arguments[0].toString(), arguments[3].toString(),
                           arguments[4].toString(),
                           QString::number(hints.value("urgency").toUInt()),
                           hints.value("desktop-entry").toString(), arguments[7].toString()));
            // The id must stay unsigned to go out as the D-Bus type the caller expects. The first
            // one is 41, and a notification that replaces another gets a new id too.
            reply = call.createReply(QVariant::fromValue(++lastId_));
        } else if (call.member() == "CloseNotification" && arguments.size() == 1) {
            Print("CloseNotification " + arguments[0].toString());
            reply = call.createReply();
        } else if (call.member() == "GetCapabilities") {
            reply = call.createReply(QStringList{"body"});
        } else if (call.member() == "GetServerInformation") {
            // The list becomes four separate reply arguments, unlike the string list above, which
            // is a single one.
            reply = call.createReply(QVariantList{"test", "orvandel", "1", "1.2"});
        } else {
            return false;
        }
        connection.send(reply);
        return true;
    }

  private:
    unsigned lastId_ = 40;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationService service;
    // The object is registered before the name, so a client that sees the name appear already
    // finds it there.
    if (!bus.isConnected() || !bus.registerVirtualObject(kPath, &service) ||
        !bus.registerService(kService))
        return 1;
    Print("ready");
    return application.exec();
}
