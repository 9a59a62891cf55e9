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

wsys::Rect& Frame() {
    return Program().pictureFrame;
}
PictureDrag& Drag() {
    return Program().pictureDrag;
}

// Positions are 16-bit: a frame may hang out of the window to the left and top by its own size
// less one character or line, but never below the smallest position.
int LowestLeft() {
    return std::max(Program().Metrics.charWidth - Frame().Width(), -32768);
}
int LowestTop() {
    return std::max(Program().Metrics.lineHeight - Frame().Height(), -32768);
}

void OffsetFrame(int dx, int dy) {
    Frame() =
        wsys::Rect{Frame().left + dx, Frame().top + dy, Frame().right + dx, Frame().bottom + dy};
}

// The text, the picture and the frame are drawn again together.
void RepaintPage() {
    wsys::InvalidateWindow(Program().PageWindow, false);
}

// The picture (or the placeholder, for a picture pasted later) moves to the frame's top left.
void PlacePictureAtFrame() {
    PagePicture& picture = Book().picture;
    picture.left = static_cast<std::int16_t>(Frame().left);
    picture.top = static_cast<std::int16_t>(Frame().top);
    RepaintPage();
}

// The frame's outline, one pixel wide, two pixels outside the picture: inverting it twice
// takes it away.
void DrawPictureFrame(wsys::Surface& surface) {
    surface.DrawRectangle(
        wsys::Rect{Frame().left - 2, Frame().top - 2, Frame().right + 2, Frame().bottom + 2},
        wsys::RasterOp::Invert);
}

void PostCommand(Command command) {
    wsys::PostMessage(Program().MainWindow, wsys::MessageKind::Command, Id(command),
                      static_cast<std::intptr_t>(wsys::Notify::Clicked));
}

void StartDrag(wsys::Point at) {
    // A click on the page gives it the focus, as in text mode; the frame is shown then.
    wsys::SetFocus(Program().PageWindow);
    if (!Frame().Contains(at)) return;
    const wsys::Rect client = wsys::GetClientRect(Program().PageWindow);
    Drag() = PictureDrag{true, at, client.Width() - Program().Metrics.charWidth,
                         client.Height() - Program().Metrics.lineHeight};
}

// The mouse at `at` would take the frame's corner so far: within its bounds, the point that
// keeps it there.
int Bounded(int at, int corner, int last, int lowest, int highest) {
    if (at + corner - last > highest) at = highest - corner + last;
    if (at + corner - last < lowest) at = lowest - corner + last;
    return at;
}

void FollowMouse(wsys::Point at) {
    if (!Drag().on) return;
    const int x = Bounded(at.x, Frame().left, Drag().last.x, LowestLeft(), Drag().highestLeft);
    const int y = Bounded(at.y, Frame().top, Drag().last.y, LowestTop(), Drag().highestTop);
    if (x == Drag().last.x && y == Drag().last.y) return;
    OffsetFrame(x - Drag().last.x, y - Drag().last.y);
    Drag().last = wsys::Point{x, y};
    RepaintPage();
}

void EndDrag() {
    if (!Drag().on) return;
    Drag().on = false;
    const PagePicture& picture = Book().picture;
    if (Frame().left == picture.left && Frame().top == picture.top) return;
    PlacePictureAtFrame();
    if (picture.HasImage()) MarkPageChanged();
}

}  // namespace

void ResetPictureFrame() {
    const PagePicture& picture = Book().picture;
    Frame() = picture.HasImage()
                  ? wsys::Rect{picture.left, picture.top, picture.left + picture.width,
                               picture.top + picture.height}
                  : wsys::Rect{kPlaceholderAt, kPlaceholderAt,
                               kPlaceholderAt + Program().Metrics.charWidth,
                               kPlaceholderAt + Program().Metrics.lineHeight};
}

wsys::Rect PictureFrame() {
    return Frame();
}

void ShrinkPictureFrame() {
    Frame().right = Frame().left + Program().Metrics.charWidth;
    Frame().bottom = Frame().top + Program().Metrics.lineHeight;
}

void PaintPicture() {
    wsys::Surface surface = wsys::GetWindowSurface(Program().PageWindow);
    const PagePicture& picture = Book().picture;
    if (picture.HasImage()) {
        if (std::optional<wsys::MonoBitmap> bitmap = CopyToMonochrome(picture))
            surface.AndBitmap(wsys::Point{picture.left, picture.top}, *bitmap);
    }
    if (Program().InPictureMode && wsys::GetFocus() == Program().PageWindow)
        DrawPictureFrame(surface);
}

void PictureFocusChanged(bool gained) {
    Drag().on = false;
    if (gained) ResetPictureFrame();
    RepaintPage();
}

void MovePictureByKey(wsys::Key key, unsigned modifiers) {
    const bool shift = (modifiers & wsys::kShift) != 0;
    const bool control = (modifiers & wsys::kCtrl) != 0;
    int left = Frame().left, top = Frame().top;
    switch (key) {
        case wsys::Key::Left:
            left -= Program().Metrics.charWidth;
            break;
        case wsys::Key::Right:
            left += Program().Metrics.charWidth;
            break;
        case wsys::Key::Up:
            top -= Program().Metrics.lineHeight;
            break;
        case wsys::Key::Down:
            top += Program().Metrics.lineHeight;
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
    left = std::clamp(left, LowestLeft(), kRightmostChars * Program().Metrics.charWidth);
    top = std::clamp(top, LowestTop(), kLowestLines * Program().Metrics.lineHeight);
    if (left != Frame().left || top != Frame().top) {
        OffsetFrame(left - Frame().left, top - Frame().top);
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
