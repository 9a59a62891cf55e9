/*
 * Collects the parts of a window that need repainting in its update region and hands them over to
 * a paint. Invalidating adds to the region, validating takes away from it, and UpdateWindow sends
 * a paint message at once if something is left. BeginPaint erases the region when an invalidation
 * asked for that, then empties it, so a paint handler has to call BeginPaint for the window to
 * stop counting as out of date.
 */
#include "wsys/paint.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "wsys/detail.h"
#include "wsys/queue.h"

namespace wsys {
namespace {

QRect ToQRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

}  // namespace

void InvalidateRect(WindowHandle window, const Rect& rect, bool erase) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr || w->dialog) return;
    // Clipped to the client area: in a 100 by 50 client, (90, 40, 120, 60) adds only (90, 40, 100,
    // 50).
    QRect part = ToQRect(rect).intersected(QRect(0, 0, w->client.width, w->client.height));
    if (part.isEmpty()) return;
    *w->updateRegion += part;
    // One request to erase holds for the whole region until that is emptied, even if later calls
    // pass false.
    w->eraseOnPaint = w->eraseOnPaint || erase;
}

void InvalidateWindow(WindowHandle window, bool erase) {
    InvalidateRect(window, GetClientRect(window), erase);
}

void ValidateRect(WindowHandle window, const Rect& rect) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr || w->dialog) return;
    *w->updateRegion -= ToQRect(rect);
    if (w->updateRegion->isEmpty()) w->eraseOnPaint = false;
}

void ValidateWindow(WindowHandle window) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr || w->dialog) return;
    *w->updateRegion = QRegion();
    w->eraseOnPaint = false;
}

void UpdateWindow(WindowHandle window) {
    detail::WindowData* w = detail::Find(window);
    if (w != nullptr && !w->dialog && !w->updateRegion->isEmpty()) {
        SendMessage(window, MessageKind::Paint);
    }
}

PaintSurface BeginPaint(WindowHandle window) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr || w->updateRegion->isEmpty()) return PaintSurface(window, false, Rect{});
    QRect bounds = w->updateRegion->boundingRect();
    // QRect's right() and bottom() are the last pixels inside, while Rect's edges lie one past
    // them: left 5 and width 10 give right() 14 and an edge of 15.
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
    // The window may be gone by the end of its paint, so it is looked up again.
    if (detail::WindowData* w = detail::Find(surface.Window())) detail::ContentsChanged(*w);
}

Surface GetWindowSurface(WindowHandle window) {
    return Surface(window);
}

}  // namespace wsys
