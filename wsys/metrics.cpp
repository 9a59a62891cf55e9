/*
 * Answers size queries: the screen's from a fixed size, the offscreen default or the primary
 * screen, in that order of choice, and the rest from constants.
 */
#include "wsys/metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace wsys {
namespace {

int fixedWidth = 0;
int fixedHeight = 0;

constexpr int kOffscreenWidth = 640;
constexpr int kOffscreenHeight = 480;

QSize ScreenSize() {
    // Both sides must be positive for the fixed size to count: after SetScreenSize(800, 0) the
    // width is not 800 but comes from the offscreen default or the real screen.
    if (fixedWidth > 0 && fixedHeight > 0) return QSize(fixedWidth, fixedHeight);
    if (QGuiApplication::platformName() == "offscreen" ||
        QGuiApplication::primaryScreen() == nullptr) {
        return QSize(kOffscreenWidth, kOffscreenHeight);
    }
    return QGuiApplication::primaryScreen()->size();
}

}  // namespace

int GetSystemMetric(Metric metric) {
    switch (metric) {
        case Metric::ScreenWidth:
            return ScreenSize().width();
        case Metric::ScreenHeight:
            return ScreenSize().height();
        case Metric::IconWidth:
            return 32;
        case Metric::IconHeight:
            return 32;
        case Metric::CaptionHeight:
            return 20;
        case Metric::MinWindowWidth:
            return 100;
        case Metric::VScrollWidth:
        case Metric::HScrollHeight:
            return 16;
    }
    return 0;
}

void SetScreenSize(int width, int height) {
    fixedWidth = width;
    fixedHeight = height;
}

}  // namespace wsys
