/*
 * Builds the notebook's message boxes from its string table and sends them through Show, which
 * either displays them or, once WriteBoxesToStandardError has set the flag in Program(), prints
 * the text and returns the default answer. Box texts are in Windows-1252: a UTF-8 cause is
 * converted on its way in, and the whole text back to UTF-8 for standard error.
 */
#include "notebook/messages.h"

#include <cstdio>

#include "foundation/charset.h"
#include "notebook/program.h"
#include "resources/nb_strings.h"
#include "wsys/msgbox.h"

namespace ovnb {
namespace {

ov::BoxAnswer Show(const ov::MessageBoxRequest& box) {
    if (!Program().boxesToStandardError) return wsys::MessageBox(Program().MainWindow, box);
    std::fprintf(stderr, "ovnb: %s\n", ov::Windows1252ToUtf8(box.text).c_str());
    return ov::DefaultAnswer(box);
}

// The result of FillPlaceholder can be ignored: a string without a mark comes back unchanged, and
// the name is dropped.
std::string Filled(int text, std::string_view name) {
    std::string out;
    FillPlaceholder(NotebookString(text), name, out);
    return out;
}

}  // namespace

bool FillPlaceholder(std::string_view pattern, std::string_view text, std::string& out) {
    // Only the first mark is replaced, and the inserted text is not searched: "Save %%?" with
    // "A%%.NBK" gives "Save A%%.NBK?".
    std::size_t mark = pattern.find(NotebookString(kPlaceholder));
    if (mark == std::string_view::npos) {
        out = pattern;
        return false;
    }
    out = std::string(pattern.substr(0, mark)) + std::string(text) +
          std::string(pattern.substr(mark + NotebookString(kPlaceholder).size()));
    return true;
}

void ShowNotebookWarning(int text, std::string_view name, int caption, std::string_view cause) {
    ov::MessageBoxRequest box;
    box.text = Filled(text, name);
    if (!cause.empty()) box.text += "\n" + ov::Utf8ToWindows1252(cause);
    box.caption = NotebookString(caption);
    box.icon = ov::BoxIcon::Warning;
    Show(box);
}

void WriteBoxesToStandardError() {
    Program().boxesToStandardError = true;
}

void ShowMemoryError() {
    ov::MessageBoxRequest box;
    box.text = NotebookString(kNotEnoughMemory);
    box.caption = NotebookString(kMainTitle);
    box.icon = ov::BoxIcon::Stop;
    box.systemModal = true;
    Show(box);
}

ov::BoxAnswer AskNotebookQuestion(int text, std::string_view name, ov::BoxButtons buttons,
                                  int defaultButton, int caption) {
    ov::MessageBoxRequest box;
    box.text = Filled(text, name);
    box.caption = NotebookString(caption);
    box.buttons = buttons;
    box.icon = ov::BoxIcon::Question;
    box.defaultButton = defaultButton;
    return Show(box);
}

}  // namespace ovnb
