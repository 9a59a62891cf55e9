#pragma once

#include "foundation/ui.h"

// The fuzz targets' user interface: every box gets its default answer, and the program's end
// is thrown as ProgramEnded, so that a target sees it and goes on with the next input.
namespace ov::fuzz {

struct ProgramEnded {};

class FuzzInterface : public UserInterface {
  public:
    BoxAnswer ShowMessageBox(const MessageBoxRequest& box) override { return DefaultAnswer(box); }
    void Beep() override {}
    int ShowWaitCursor() override { return 0; }
    void RestoreCursor(int) override {}
    void EndProgram(int) override { throw ProgramEnded{}; }
};

}  // namespace ov::fuzz
