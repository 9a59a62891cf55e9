#pragma once

#include <cstdint>
#include <string>

#include "wsys/dialog.h"

// The procedure of a dialog kept in an object: Initialise(dialog) at its creation (setting the
// focus itself), then OnCommand(id, notification) for every command of its controls.
namespace ov {

template <class Dialog>
int RunDialog(const std::string& templateName, wsys::WindowHandle owner, Dialog& dialog) {
    return wsys::DialogBox(templateName, owner,
                           [&dialog](const wsys::Message& message) -> std::intptr_t {
                               switch (message.kind) {
                                   case wsys::MessageKind::InitDialog:
                                       dialog.Initialise(message.window);
                                       return 0;
                                   case wsys::MessageKind::Command:
                                       dialog.OnCommand(static_cast<int>(message.wParam),
                                                        static_cast<wsys::Notify>(message.lParam));
                                       return 1;
                                   default:
                                       return 0;
                               }
                           });
}

}  // namespace ov
