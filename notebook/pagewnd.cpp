/*
 * Filters the messages of the page window before its edit field sees them. TakeOverPageWindow
 * installs PageProc around the edit field's former procedure, and PageProc passes each message on,
 * handles it for the picture, or does both, as painting does. The choice depends on InPictureMode,
 * read afresh for each message, so switching modes needs no new procedure.
 */
#include "notebook/pagewnd.h"

#include "notebook/pages.h"
#include "notebook/picture.h"
#include "notebook/program.h"
#include "wsys/keys.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

using wsys::MessageKind;

std::intptr_t OnKeyDown(const wsys::WindowProc& edit, const wsys::Message& message) {
    const auto key = static_cast<wsys::Key>(message.wParam);
    // Page keys are tested before the mode, so they turn pages in picture mode too.
    if (key == wsys::Key::PageUp || key == wsys::Key::PageDown) {
        StepPage(key == wsys::Key::PageUp ? wsys::ScrollCode::LineUp : wsys::ScrollCode::LineDown);
        return 0;
    }
    if (!Program().InPictureMode) return edit(message);
    // The low byte of lParam carries the Shift and Control bits.
    MovePictureByKey(key, static_cast<unsigned>(message.lParam & 0xFF));
    return 0;
}

std::intptr_t OnChar(const wsys::WindowProc& edit, const wsys::Message& message) {
    // A character below 32 typed with Control is a jump, never text.
    if (message.wParam < 32 && (message.lParam & wsys::kCtrl) != 0) {
        JumpToLetter(static_cast<char>(message.wParam));
        return 0;
    }
    return Program().InPictureMode ? 0 : edit(message);
}

std::intptr_t PageProc(const wsys::WindowProc& edit, const wsys::Message& message) {
    switch (message.kind) {
        case MessageKind::SetFocus:
        case MessageKind::KillFocus:
            if (!Program().InPictureMode) return edit(message);
            PictureFocusChanged(message.kind == MessageKind::SetFocus);
            return 0;
        case MessageKind::Paint:
            // The edit field draws first, because the picture is combined with the text already on
            // the surface.
            edit(message);
            PaintPicture();
            return 0;
        case MessageKind::KeyDown:
            return OnKeyDown(edit, message);
        case MessageKind::Char:
            return OnChar(edit, message);
        case MessageKind::LButtonDown:
        case MessageKind::LButtonUp:
        case MessageKind::LButtonDoubleClick:
        case MessageKind::MouseMove:
            if (!Program().InPictureMode) return edit(message);
            DragPicture(message);
            return 0;
        default:
            return edit(message);
    }
}

}  // namespace

// Call this once for a window: a second layer would paint again after the first, and inverting the
// frame twice takes it away.
void TakeOverPageWindow(wsys::WindowHandle page) {
    // Setting an empty procedure hands back the old one, which the lambda then keeps as its own
    // copy.
    wsys::WindowProc edit = wsys::SetWindowProc(page, nullptr);
    wsys::SetWindowProc(page,
                        [edit](const wsys::Message& message) { return PageProc(edit, message); });
}

}  // namespace ovnb
