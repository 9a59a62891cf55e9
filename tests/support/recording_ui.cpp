/*
 * Keeps a copy of each message box it is shown and answers it from the front of the queue, so a
 * test fills `answers` before the code under test asks.
 */
#include "tests/support/recording_ui.h"

namespace ov::test {

RecordingInterface::RecordingInterface() {
    InstallUserInterface(this);
}

RecordingInterface::~RecordingInterface() {
    InstallUserInterface(nullptr);
}

BoxAnswer RecordingInterface::ShowMessageBox(const MessageBoxRequest& box) {
    boxes.push_back(box);
    if (!answers.empty()) {
        BoxAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // An empty queue is no error.
    return DefaultAnswer(box);
}

std::vector<std::string> RecordingInterface::Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes)
        texts.push_back(box.text);
    return texts;
}

}  // namespace ov::test
