#include "wsys/application.h"

#include <unistd.h>

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QSessionManager>
#include <cstdio>
#include <optional>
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

// A standard icon of the style, read from its picture only when it is first drawn. A menu bar
// asks at once for the icon of its overflow button, which a window as wide as the menu never
// shows, and reading that picture loads every image format plugin: a millisecond of the start.
class DeferredIcon : public QIconEngine {
  public:
    DeferredIcon(const QStyle* style, QStyle::StandardPixmap which)
        : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIcon(style_, which_); }

  private:
    const QIcon& Icon() {
        if (!icon_) icon_ = style_->standardIcon(which_);
        return *icon_;
    }

    const QStyle* style_;
    QStyle::StandardPixmap which_;
    std::optional<QIcon> icon_;
};

class DeferredIconsStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton) {
            return QIcon(new DeferredIcon(baseStyle(), which));
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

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
    QApplication::setStyle(new DeferredIconsStyle);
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
