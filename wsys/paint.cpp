/*
 * Starts and ends a paint on a window's retained image. BeginPaint hands out the bounds of the
 * update region and empties it, and EndPaint reports the contents as changed.
 */
#include "wsys/paint.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "wsys/detail.h"

namespace wsys {

PaintSurface BeginPaint(WindowHandle window) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr || w->updateRegion->isEmpty()) return PaintSurface(window, false, Rect{});
    QRect bounds = w->updateRegion->boundingRect();
    // QRect's right() is the last column inside, while Rect ends one past it: left 10 and width 20
    // give right() 29 and so 30 here.
    Rect updateRect{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    if (w->eraseOnPaint && w->image && !w->image->isNull()) {
        Color background = GetSysColor(w->background);
        QPainter painter(w->image.get());
        // Erased part by part, so that contents within the bounds but outside the region stay.
        for (const QRect& part : *w->updateRegion) {
            painter.fillRect(part, QColor(background.red, background.green, background.blue));
            w->text.Erase(Rect{part.left(), part.top(), part.right() + 1, part.bottom() + 1});
        }
        detail::ContentsChanged(*w);
    }
    *w->updateRegion = QRegion();
    w->eraseOnPaint = false;
    return PaintSurface(window, true, updateRect);
}

void EndPaint(const PaintSurface& surface) {
    if (detail::WindowData* w = detail::Find(surface.Window())) detail::ContentsChanged(*w);
}

Surface GetWindowSurface(WindowHandle window) {
    return Surface(window);
}

}  // namespace wsys
