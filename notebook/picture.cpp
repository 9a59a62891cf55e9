#include "notebook/picture.h"

#include <algorithm>
#include <cstring>

#include "notebook/program.h"
#include "resources/nb_commands.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

constexpr int kPlaceholderAt = 5;
// The arrow keys move the picture at most this many characters right and lines down.
constexpr int kRightmostChars = 39;
constexpr int kLowestLines = 10;

wsys::Rect frame;

// The drag of the frame with the left button: where the mouse was last, and how far right and
// down the frame may go (from the window's size when the drag began).
struct Drag {
    bool on = false;
    wsys::Point last;
    int highestLeft = 0;
    int highestTop = 0;
};
Drag drag;

// Positions are 16-bit: a frame may hang out of the window to the left and top by its own size
// less one character or line, but never below the smallest position.
int LowestLeft() {
    return std::max(Metrics.charWidth - frame.Width(), -32768);
}
int LowestTop() {
    return std::max(Metrics.lineHeight - frame.Height(), -32768);
}

void OffsetFrame(int dx, int dy) {
    frame = wsys::Rect{frame.left + dx, frame.top + dy, frame.right + dx, frame.bottom + dy};
}

// The text, the picture and the frame are drawn again together.
void RepaintPage() {
    wsys::InvalidateWindow(PageWindow, false);
}

// The picture (or the placeholder, for a picture pasted later) moves to the frame's top left.
void PlacePictureAtFrame() {
    PagePicture& picture = Book().picture;
    picture.left = static_cast<std::int16_t>(frame.left);
    picture.top = static_cast<std::int16_t>(frame.top);
    RepaintPage();
}

// The frame's outline, one pixel wide, two pixels outside the picture: inverting it twice
// takes it away.
void DrawPictureFrame(wsys::Surface& surface) {
    surface.DrawRectangle(
        wsys::Rect{frame.left - 2, frame.top - 2, frame.right + 2, frame.bottom + 2},
        wsys::RasterOp::Invert);
}

void PostCommand(Command command) {
    wsys::PostMessage(MainWindow, wsys::MessageKind::Command, Id(command),
                      static_cast<std::intptr_t>(wsys::Notify::Clicked));
}

void StartDrag(wsys::Point at) {
    // A click on the page gives it the focus, as in text mode; the frame is shown then.
    wsys::SetFocus(PageWindow);
    if (!frame.Contains(at)) return;
    const wsys::Rect client = wsys::GetClientRect(PageWindow);
    drag = Drag{true, at, client.Width() - Metrics.charWidth, client.Height() - Metrics.lineHeight};
}

// The mouse at `at` would take the frame's corner so far: within its bounds, the point that
// keeps it there.
int Bounded(int at, int corner, int last, int lowest, int highest) {
    if (at + corner - last > highest) at = highest - corner + last;
    if (at + corner - last < lowest) at = lowest - corner + last;
    return at;
}

void FollowMouse(wsys::Point at) {
    if (!drag.on) return;
    const int x = Bounded(at.x, frame.left, drag.last.x, LowestLeft(), drag.highestLeft);
    const int y = Bounded(at.y, frame.top, drag.last.y, LowestTop(), drag.highestTop);
    if (x == drag.last.x && y == drag.last.y) return;
    OffsetFrame(x - drag.last.x, y - drag.last.y);
    drag.last = wsys::Point{x, y};
    RepaintPage();
}

void EndDrag() {
    if (!drag.on) return;
    drag.on = false;
    const PagePicture& picture = Book().picture;
    if (frame.left == picture.left && frame.top == picture.top) return;
    PlacePictureAtFrame();
    if (picture.HasImage()) MarkPageChanged();
}

}  // namespace

void ResetPictureFrame() {
    const PagePicture& picture = Book().picture;
    frame = picture.HasImage()
                ? wsys::Rect{picture.left, picture.top, picture.left + picture.width,
                             picture.top + picture.height}
                : wsys::Rect{kPlaceholderAt, kPlaceholderAt, kPlaceholderAt + Metrics.charWidth,
                             kPlaceholderAt + Metrics.lineHeight};
}

wsys::Rect PictureFrame() {
    return frame;
}

void ShrinkPictureFrame() {
    frame.right = frame.left + Metrics.charWidth;
    frame.bottom = frame.top + Metrics.lineHeight;
}

void PaintPicture() {
    wsys::Surface surface = wsys::GetWindowSurface(PageWindow);
    const PagePicture& picture = Book().picture;
    if (picture.HasImage()) {
        if (std::optional<wsys::MonoBitmap> bitmap = CopyToMonochrome(picture))
            surface.AndBitmap(wsys::Point{picture.left, picture.top}, *bitmap);
    }
    if (InPictureMode && wsys::GetFocus() == PageWindow) DrawPictureFrame(surface);
}

void PictureFocusChanged(bool gained) {
    drag.on = false;
    if (gained) ResetPictureFrame();
    RepaintPage();
}

void MovePictureByKey(wsys::Key key, unsigned modifiers) {
    const bool shift = (modifiers & wsys::kShift) != 0;
    const bool control = (modifiers & wsys::kCtrl) != 0;
    int left = frame.left, top = frame.top;
    switch (key) {
        case wsys::Key::Left:
            left -= Metrics.charWidth;
            break;
        case wsys::Key::Right:
            left += Metrics.charWidth;
            break;
        case wsys::Key::Up:
            top -= Metrics.lineHeight;
            break;
        case wsys::Key::Down:
            top += Metrics.lineHeight;
            break;
        case wsys::Key::Delete:
            if (shift && !control) PostCommand(Command::Cut);
            return;
        case wsys::Key::Insert:
            if (control && !shift) PostCommand(Command::Copy);
            if (shift && !control) PostCommand(Command::Paste);
            return;
        default:
            return;
    }
    left = std::clamp(left, LowestLeft(), kRightmostChars * Metrics.charWidth);
    top = std::clamp(top, LowestTop(), kLowestLines * Metrics.lineHeight);
    if (left != frame.left || top != frame.top) {
        OffsetFrame(left - frame.left, top - frame.top);
        PlacePictureAtFrame();
    }
    // Even a picture that could not move, or a page without one, counts as changed.
    MarkPageChanged();
}

void DragPicture(const wsys::Message& message) {
    const wsys::Point at = wsys::UnpackPoint(message.lParam);
    switch (message.kind) {
        case wsys::MessageKind::LButtonDown:
        case wsys::MessageKind::LButtonDoubleClick:
            return StartDrag(at);
        case wsys::MessageKind::MouseMove:
            return FollowMouse(at);
        case wsys::MessageKind::LButtonUp:
            return EndDrag();
        default:
            return;
    }
}

std::optional<wsys::MonoBitmap> CopyToMonochrome(const PagePicture& picture) {
    const std::size_t pageRow = PictureRowBytes(picture.width);
    wsys::MonoBitmap bitmap{picture.width, picture.height, {}};
    const std::size_t row = static_cast<std::size_t>(bitmap.BytesPerRow());
    if (picture.image.size() < pageRow * picture.height) return std::nullopt;
    try {
        bitmap.bits.resize(row * picture.height);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    for (std::size_t y = 0; y < picture.height; ++y)
        std::memcpy(bitmap.bits.data() + y * row, picture.image.data() + y * pageRow, row);
    return bitmap;
}

HeapBlock PictureBits(const wsys::MonoBitmap& bitmap, std::uint16_t byteCount) {
    const std::size_t pageRow = PictureRowBytes(static_cast<std::uint16_t>(bitmap.width));
    const std::size_t row = static_cast<std::size_t>(bitmap.BytesPerRow());
    const std::size_t height = static_cast<std::size_t>(bitmap.height);
    HeapBlock bits(byteCount);
    if (!bits || byteCount < pageRow * height || bitmap.bits.size() < row * height) {
        return HeapBlock();
    }
    std::memset(bits.data(), 0, byteCount);
    for (std::size_t y = 0; y < height; ++y)
        std::memcpy(bits.data() + y * pageRow, bitmap.bits.data() + y * row, row);
    return bits;
}

void MarkPageChanged() {
    PageEntry& entry = Book().currentEntry;
    SetPageFlags(entry, PageFlags(entry) | kEntryChanged);
}

}  // namespace ovnb
