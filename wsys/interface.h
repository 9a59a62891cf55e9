#pragma once

#include <functional>

#include "foundation/ui.h"

// The core's user interface on the window system: its boxes become message boxes without an
// owner, its beep the window system's beep, its wait cursor the hourglass.
namespace wsys {

class WindowSystemInterface : public ov::UserInterface {
  public:
    ov::BoxAnswer ShowMessageBox(const ov::MessageBoxRequest& box) override;
    void Beep() override;
    int ShowWaitCursor() override;
    void RestoreCursor(int previous) override;
    // Tells the end listener (the automation driver prints the exit), then flushes the output.
    void EndProgram(int code) override;

    void SetEndListener(std::function<void(int)> listener) { endListener_ = std::move(listener); }

  private:
    std::function<void(int)> endListener_;
};

}  // namespace wsys
