/*
 * Runs the about box as a dialog that any command closes with result 1, whichever control sent the
 * command.
 */
#include "shell/about.h"

#include "wsys/dialog.h"

namespace ov {

void ShowAboutBox(wsys::WindowHandle owner) {
    wsys::DialogBox("AboutBox", owner, [](const wsys::Message& message) -> std::intptr_t {
        if (message.kind == wsys::MessageKind::InitDialog) return 1;
        if (message.kind == wsys::MessageKind::Command) wsys::EndDialog(message.window, 1);
        return 0;
    });
}

}  // namespace ov
