#pragma once

#include "wsys/surface.h"

// Paints and the update region: what the queue's next paint message for a window repaints.
// BeginPaint takes the window's update region (erasing it first when asked) and validates the
// window. A paint without an update region draws over the retained contents.
namespace wsys {

// Adds the part of the rectangle inside the client area to the update region; `erase` has the
// paint erase the region first.
void InvalidateRect(WindowHandle window, const Rect& rect, bool erase);
void InvalidateWindow(WindowHandle window, bool erase);
void ValidateRect(WindowHandle window, const Rect& rect);
void ValidateWindow(WindowHandle window);
// Sends a paint message at once when the update region is not empty.
void UpdateWindow(WindowHandle window);

class PaintSurface : public Surface {
  public:
    PaintSurface(WindowHandle window, bool hasUpdateRegion, const Rect& updateRect)
        : Surface(window), hasUpdateRegion_(hasUpdateRegion), updateRect_(updateRect) {}
    bool HasUpdateRegion() const { return hasUpdateRegion_; }
    // The bounding rectangle of the update region; empty when there was none.
    const Rect& UpdateRect() const { return updateRect_; }

  private:
    bool hasUpdateRegion_;
    Rect updateRect_;
};

PaintSurface BeginPaint(WindowHandle window);
void EndPaint(const PaintSurface& surface);
// A surface of the window for drawing outside a paint.
Surface GetWindowSurface(WindowHandle window);

}  // namespace wsys
