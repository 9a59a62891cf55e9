#include "dialogs/gotodate.h"

#include <string>

#include "dialogs/fields.h"
#include "foundation/format.h"
#include "foundation/parse.h"
#include "foundation/text.h"
#include "resources/dialog_ids.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

using namespace goto_date;

// A date with its full year ("12/24/2026") is ten characters: the field is read as the
// other dialogs' fields are, not cut at the eight of the program's own form.
constexpr std::size_t kFieldChars = 19;

class GotoDateDialog {
  public:
    explicit GotoDateDialog(DayNumber last) : last_(last) {}

    DayNumber Chosen() const { return chosen_; }

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, kDate, FormatDate(last_));
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify notify) {
        if (notify != wsys::Notify::Clicked) return;
        if (id == kOk) {
            const std::string text =
                TrimBlanks(wsys::GetDlgItemText(dialog, kDate).substr(0, kFieldChars));
            chosen_ = ParseDayText(text);
            // A text that is no date does not close the dialog: it says what a date is.
            if (chosen_ == 0) {
                wsys::MessageBeep();
                wsys::SetDlgItemHint(dialog, kDate, RefusalHint(FieldKind::Date, false, text));
                wsys::FocusRefusedDlgItem(dialog, kDate);
                return;
            }
            wsys::EndDialog(dialog, kOk);
        } else if (id == kCancel) {
            wsys::EndDialog(dialog, kCancel);
        }
    }

  private:
    DayNumber last_;
    DayNumber chosen_ = 0;
};

}  // namespace

std::optional<DayNumber> OpenGotoDateDialog(wsys::WindowHandle owner, DayNumber last) {
    GotoDateDialog dialog(last);
    if (wsys::RunDialog("GotoDate", owner, dialog) != kOk) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace ov
