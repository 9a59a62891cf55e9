/*
 * Passes the core's requests for boxes, sounds and cursors on to the wsys functions.
 */
#include "wsys/interface.h"

#include <cstdio>

#include "wsys/msgbox.h"

namespace wsys {

ov::BoxAnswer WindowSystemInterface::ShowMessageBox(const ov::MessageBoxRequest& box) {
    return MessageBox(0, box);
}

void WindowSystemInterface::Beep() {
    MessageBeep();
}

int WindowSystemInterface::ShowWaitCursor() {
    // The core carries the cursor as a plain int, which RestoreCursor casts back.
    return static_cast<int>(SetCursor(Cursor::Hourglass));
}

void WindowSystemInterface::RestoreCursor(int previous) {
    SetCursor(static_cast<Cursor>(previous));
}

void WindowSystemInterface::EndProgram(int code) {
    if (endListener_) endListener_(code);
    // Comes after the listener, so that its output is flushed too.
    std::fflush(nullptr);
}

}  // namespace wsys
