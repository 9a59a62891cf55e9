#include "wsys/application.h"

#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <vector>

#include "wsys/detail.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys {
namespace {

std::string programTitle;
std::string noDisplayLine;

// What the platform reported while the application was being made: shown only when it could
// be made, since without a display one line of our own says it better.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> held;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // The only fatal message while the application is being made: no platform could start.
        std::fprintf(stderr, "%s\n", noDisplayLine.c_str());
        std::fflush(stderr);
        _exit(1);
    }
    held.push_back(HeldMessage{type, context.category != nullptr ? context.category : "", text});
}

void ReleaseHeldMessages() {
    for (const HeldMessage& message : held) {
        QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
}

}  // namespace

void SetProgramName(std::string_view title, std::string_view desktopEntry) {
    programTitle = title;
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(desktopEntry.data(), static_cast<qsizetype>(desktopEntry.size())));
}

const std::string& ProgramTitle() {
    return programTitle;
}

// The application lives until the process ends and is never destroyed: destroying it among the
// static destructors at exit runs after parts of Qt it needs are gone.
void InitializeWindowSystem(int& argc, char** argv, std::string_view noDisplay) {
    if (QApplication::instance() != nullptr) return;
    noDisplayLine = noDisplay;
    QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto* application = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    ReleaseHeldMessages();
    detail::InstallAccessibility();
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(application, &QGuiApplication::commitDataRequest,
                     [](QSessionManager& manager) {
                         if (!manager.allowsInteraction()) return;
                         bool allowed = QueryEndSession();
                         manager.release();
                         if (!allowed) manager.cancel();
                     });
#else
    (void)application;
#endif
}

bool QueryEndSession() {
    for (WindowHandle window : GetTopLevelWindows()) {
        if (SendMessage(window, MessageKind::QueryEndSession) == 0) return false;
    }
    return true;
}

}  // namespace wsys
