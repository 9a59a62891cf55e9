#include "notebook/pagewnd.h"

#include "notebook/pages.h"
#include "wsys/keys.h"
#include "wsys/window.h"

namespace ovnb {

void TakeOverPageWindow(wsys::WindowHandle page) {
    wsys::WindowProc editProc = wsys::SetWindowProc(page, nullptr);
    wsys::SetWindowProc(page, [editProc](const wsys::Message& message) -> std::intptr_t {
        if (message.kind == wsys::MessageKind::KeyDown) {
            const auto key = static_cast<wsys::Key>(message.wParam);
            if (key == wsys::Key::PageUp || key == wsys::Key::PageDown) {
                StepPage(key == wsys::Key::PageUp ? wsys::ScrollCode::LineUp
                                                  : wsys::ScrollCode::LineDown);
                return 0;
            }
        }
        // A character below 32 typed with Control is a jump, never text.
        if (message.kind == wsys::MessageKind::Char && message.wParam < 32 &&
            (message.lParam & wsys::kCtrl) != 0) {
            JumpToLetter(static_cast<char>(message.wParam));
            return 0;
        }
        return editProc(message);
    });
}

}  // namespace ovnb
