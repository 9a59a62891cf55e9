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
    Rect updateRect{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    const QRect client(0, 0, w->client.width, w->client.height);
    if (w->eraseOnPaint && !client.isEmpty()) {
        for (const QRect& part : *w->updateRegion)
            w->text.Erase(Rect{part.left(), part.top(), part.right() + 1, part.bottom() + 1});
        // Erasing all of it leaves the image blank, with no pixel to make.
        if ((QRegion(client) - *w->updateRegion).isEmpty()) {
            w->blank = true;
        } else if (QImage* image = detail::ClientPixels(*w)) {
            Color background = GetSysColor(w->background);
            QPainter painter(image);
            for (const QRect& part : *w->updateRegion)
                painter.fillRect(part, QColor(background.red, background.green, background.blue));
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
