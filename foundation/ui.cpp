/*
 * Keeps one current interface and one current set of view hooks behind pointers that are never
 * null: they start at built-in defaults and return to them when null is installed. Callers reach
 * both through the accessors at each use, so a new installation takes effect at once. Ending the
 * program asks the interface first and then stops the process itself.
 */
#include "foundation/ui.h"

#include <unistd.h>

#include <cstdio>

namespace ov {

// A default button number that the box does not have counts as the first button: 3 on a YesNo box
// answers Yes.
BoxAnswer DefaultAnswer(const MessageBoxRequest& box) {
    switch (box.buttons) {
        case BoxButtons::Ok:
            return BoxAnswer::Ok;
        case BoxButtons::OkCancel:
            return box.defaultButton == 2 ? BoxAnswer::Cancel : BoxAnswer::Ok;
        case BoxButtons::YesNo:
            return box.defaultButton == 2 ? BoxAnswer::No : BoxAnswer::Yes;
        case BoxButtons::YesNoCancel:
            return box.defaultButton == 3   ? BoxAnswer::Cancel
                   : box.defaultButton == 2 ? BoxAnswer::No
                                            : BoxAnswer::Yes;
    }
    return BoxAnswer::Ok;
}

namespace {

// Without a window system: boxes are written to standard error and take their default answer.
class ConsoleInterface : public UserInterface {
  public:
    BoxAnswer ShowMessageBox(const MessageBoxRequest& box) override {
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
        return DefaultAnswer(box);
    }
    void Beep() override {}
    int ShowWaitCursor() override { return 0; }
    void RestoreCursor(int) override {}
    // Returns at once, which leaves ending the process to the free function below.
    void EndProgram(int) override {}
};

class NoViews : public ViewHooks {
  public:
    void RepaintActivityRows(Handle, DayNumber) override {}
    bool IsDayShown(DayNumber) override { return false; }
    void ActivityListLinkRemoved(LocalRef) override {}
};

ConsoleInterface consoleInterface;
NoViews noViews;
// Not owned: an installed object must outlive its use here, and replacing it does not delete it.
UserInterface* installedInterface = &consoleInterface;
ViewHooks* installedViews = &noViews;

}  // namespace

void InstallUserInterface(UserInterface* ui) {
    installedInterface = ui != nullptr ? ui : &consoleInterface;
}

UserInterface& UI() {
    return *installedInterface;
}

void InstallViewHooks(ViewHooks* hooks) {
    installedViews = hooks != nullptr ? hooks : &noViews;
}

ViewHooks& Views() {
    return *installedViews;
}

void EndProgram(int code) {
    // An interface may leave by an exception here, and then the process goes on.
    installedInterface->EndProgram(code);
    // _exit runs no destructors or exit handlers and flushes no stdio buffers, so pending output
    // is written first.
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace ov
