#include "wsys/application.h"

#include <QApplication>
#include <QSessionManager>

#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys {

// The application lives until the process ends and is never destroyed: destroying it among the
// static destructors at exit runs after parts of Qt it needs are gone.
void InitializeWindowSystem(int& argc, char** argv) {
    if (QApplication::instance() != nullptr) return;
    auto* application = new QApplication(argc, argv);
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
