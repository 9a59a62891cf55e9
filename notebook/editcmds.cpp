#include "notebook/editcmds.h"

#include "notebook/messages.h"
#include "notebook/picture.h"
#include "notebook/program.h"
#include "resources/nb_strings.h"
#include "wsys/clipboard.h"
#include "wsys/edit.h"
#include "wsys/msgbox.h"
#include "wsys/paint.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

// A picture's bits in a page: its rows, each padded to whole 16-bit words. They must fit the
// 16-bit byte count of a page body, and the 16-bit size fields.
std::optional<std::uint16_t> PictureByteCount(wsys::Size size) {
    if (size.width <= 0 || size.height <= 0 || size.width > 0xFFFF || size.height > 0xFFFF)
        return std::nullopt;
    const std::uint64_t bytes =
        std::uint64_t{PictureRowBytes(static_cast<std::uint16_t>(size.width))} *
        static_cast<std::uint64_t>(size.height);
    if (bytes > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(bytes);
}

// The picture's rectangle grown by a pixel on every side: what it and its frame cover.
void RepaintAround(const PagePicture& picture) {
    wsys::InvalidateRect(
        Program().PageWindow,
        wsys::Rect{picture.left - 1, picture.top - 1, picture.left + picture.width + 1,
                   picture.top + picture.height + 1},
        false);
}

// The picture goes to the clipboard; false (after the message) when there was no memory for it.
bool PutPictureOnClipboard() {
    wsys::EmptyClipboard();
    std::optional<wsys::MonoBitmap> copy = CopyToMonochrome(Book().picture);
    if (copy && wsys::SetClipboardBitmap(*copy)) return true;
    ShowNotebookWarning(kNotEnoughMemory);
    return false;
}

void CutPicture() {
    PagePicture& picture = Book().picture;
    if (!picture.HasImage() || !PutPictureOnClipboard()) return;
    RepaintAround(picture);
    picture.image.Release();
    picture.byteCount = 0;
    MarkPageChanged();
    ShrinkPictureFrame();
}

// The clipboard's picture, made monochrome, as the page's, at the frame's top left.
void PastePicture() {
    std::optional<wsys::Size> size = wsys::ClipboardBitmapSize();
    if (!size) return ShowNotebookWarning(kNoPictureInClipboard);
    std::optional<std::uint16_t> byteCount = PictureByteCount(*size);
    std::optional<wsys::MonoBitmap> mono;
    if (byteCount) mono = wsys::CopyClipboardToMonochrome();
    HeapBlock bits = mono ? PictureBits(*mono, *byteCount) : HeapBlock();
    if (!bits) return ShowNotebookWarning(kNotEnoughMemory);
    PagePicture& picture = Book().picture;
    if (picture.HasImage()) RepaintAround(picture);
    const wsys::Rect frame = PictureFrame();
    picture.width = static_cast<std::uint16_t>(size->width);
    picture.height = static_cast<std::uint16_t>(size->height);
    picture.byteCount = *byteCount;
    picture.left = static_cast<std::int16_t>(frame.left);
    picture.top = static_cast<std::int16_t>(frame.top);
    picture.image = std::move(bits);
    // Taking the focus and giving it back puts the frame around the new picture.
    wsys::SetFocus(0);
    wsys::SetFocus(Program().PageWindow);
    RepaintAround(picture);
    MarkPageChanged();
}

}  // namespace

void CutCommand() {
    if (!Program().InPictureMode) return wsys::EditCut(Program().PageWindow);
    CutPicture();
}

void CopyCommand() {
    if (!Program().InPictureMode) return wsys::EditCopy(Program().PageWindow);
    if (Book().picture.HasImage()) PutPictureOnClipboard();
}

void PasteCommand() {
    if (Program().InPictureMode) return PastePicture();
    if (!wsys::EditPaste(Program().PageWindow)) ShowNotebookWarning(kNoTextInClipboard);
}

void ChooseEditMode(bool picture) {
    if (Program().InPictureMode == picture) return;
    if (picture)
        Program().textCursor = wsys::SetWindowCursor(Program().PageWindow, wsys::Cursor::Arrow);
    else
        wsys::SetWindowCursor(Program().PageWindow, Program().textCursor);
    // The old mode takes its caret or frame away, the new one shows its own.
    wsys::SetFocus(0);
    Program().InPictureMode = picture;
    wsys::SetFocus(Program().PageWindow);
}

bool CanPaste() {
    return Program().InPictureMode ? wsys::ClipboardHasBitmap() : wsys::ClipboardHasText();
}

}  // namespace ovnb
