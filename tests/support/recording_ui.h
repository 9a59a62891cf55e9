#pragma once

#include <deque>
#include <string>
#include <vector>

#include "foundation/ui.h"

namespace ov::test {

// Thrown by RecordingInterface::EndProgram so a test can see the program's end without dying.
struct ProgramEnded {
    int code;
};

// Records every box and beep, answers boxes from a queue (default: the box's default button),
// and turns the program's end into a ProgramEnded exception. Installs itself while alive.
class RecordingInterface : public UserInterface {
  public:
    RecordingInterface();
    ~RecordingInterface() override;

    BoxAnswer ShowMessageBox(const MessageBoxRequest& box) override;
    void Beep() override { ++beeps; }
    int ShowWaitCursor() override { return ++waitCursors; }
    void RestoreCursor(int) override { ++restoredCursors; }
    void EndProgram(int code) override { throw ProgramEnded{code}; }

    std::vector<std::string> Texts() const;

    std::vector<MessageBoxRequest> boxes;
    std::deque<BoxAnswer> answers;
    int beeps = 0;
    int waitCursors = 0;
    int restoredCursors = 0;
};

}  // namespace ov::test
