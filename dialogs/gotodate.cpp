#include "dialogs/gotodate.h"

#include <string>

#include "foundation/format.h"
#include "foundation/parse.h"
#include "foundation/text.h"
#include "wsys/dialog.h"

namespace ov {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kDateField = 9;
// A date with its full year ("12/24/2026") is ten characters: the field is read as the
// other dialogs' fields are, not cut at the eight of the program's own form.
constexpr std::size_t kFieldChars = 19;

}  // namespace

std::optional<DayNumber> OpenGotoDateDialog(wsys::WindowHandle owner, DayNumber last) {
    DayNumber chosen = 0;
    const int result = wsys::DialogBox("GotoDate", owner, [&](const wsys::Message& message) {
        const wsys::WindowHandle dialog = message.window;
        if (message.kind == wsys::MessageKind::InitDialog) {
            wsys::SetDlgItemText(dialog, kDateField, FormatDate(last));
            return std::intptr_t{1};
        }
        if (message.kind != wsys::MessageKind::Command ||
            static_cast<wsys::Notify>(message.lParam) != wsys::Notify::Clicked)
            return std::intptr_t{0};
        if (message.wParam == kOk) {
            const std::string text = wsys::GetDlgItemText(dialog, kDateField);
            chosen = ParseDayText(TrimBlanks(text.substr(0, kFieldChars)));
            wsys::EndDialog(dialog, 1);
        } else if (message.wParam == kCancel) {
            wsys::EndDialog(dialog, 2);
        }
        return std::intptr_t{1};
    });
    if (result != 1) return std::nullopt;
    return chosen;
}

}  // namespace ov
