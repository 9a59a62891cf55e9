/*
 * Lets the user edit a copy of a WeekChoice through one group of radio buttons and seven check
 * boxes. Initialise fills unset parts of the copy with defaults and shows them. A click on a count
 * button changes the copy at once, while the weekday boxes are read only when OK is pressed. The
 * caller gets the copy back after OK; after Cancel it is dropped, and the caller's own choice was
 * not touched.
 */
#include "dialogs/wkglance.h"

#include "foundation/modules.h"
#include "foundation/report.h"
#include "resources/dialog_ids.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

using namespace wk_glance;

class WeekGlanceDialog {
  public:
    explicit WeekGlanceDialog(const WeekChoice& current) : choice_(current) {}

    const WeekChoice& Choice() const { return choice_; }

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        const int count = choice_.count == 0 ? 2 : choice_.count;
        if (count < 1 || count > 7) InternalError(modules::kDlg, 412);
        // Button ids are kCountButton plus the count, so a count of 3 selects kCountButton + 3 and
        // ChooseCount gets the 3 back by subtraction.
        ChooseCount(dialog, kCountButton + count);
        wsys::SetDlgItemFocus(dialog, kCountButton + count);
        // The default 62 is binary 0111110: bits 1 to 5 are set, and the boxes for bits 0 and 6
        // stay unchecked.
        if (choice_.weekdayMask == 0) choice_.weekdayMask = kWorkWeekdays;
        for (int weekday = 0; weekday < 7; ++weekday) {
            const bool shown = (choice_.weekdayMask >> weekday) & 1;
            wsys::CheckDlgButton(dialog, kWeekdayBox + weekday, shown ? 1 : 0);
        }
        // Tells the dialog code that the focus was already placed, on the chosen count button
        // above.
        return wsys::InitialFocus::SetByDialog;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify notify) {
        if (notify != wsys::Notify::Clicked) return;
        if (id >= kFirstCount && id <= kLastCount) return ChooseCount(dialog, id);
        if (id == kOk) return Accept(dialog);
        if (id == kCancel) wsys::EndDialog(dialog, kCancel);
    }

  private:
    void ChooseCount(wsys::WindowHandle dialog, int button) {
        choice_.count = button - kCountButton;
        wsys::CheckRadioButton(dialog, kFirstCount, kLastCount, button);
    }

    static std::uint8_t CheckedWeekdays(wsys::WindowHandle dialog) {
        std::uint8_t mask = 0;
        for (int weekday = 0; weekday < 7; ++weekday) {
            // Each checked box adds its own bit: with only weekdays 1 and 3 checked the mask is 2
            // + 8 = 10.
            if (wsys::IsDlgButtonChecked(dialog, kWeekdayBox + weekday) == 1)
                mask = static_cast<std::uint8_t>(mask | (1 << weekday));
        }
        return mask;
    }

    // A week view without a weekday would show no day at all: OK then beeps and the dialog
    // stays.
    void Accept(wsys::WindowHandle dialog) {
        const std::uint8_t mask = CheckedWeekdays(dialog);
        if (mask == 0) {
            wsys::MessageBeep();
            wsys::SetDlgItemHint(dialog, kWeekdayBox, "Check at least one weekday.");
            return;
        }
        choice_.weekdayMask = mask;
        wsys::EndDialog(dialog, kOk);
    }

    WeekChoice choice_;
};

}  // namespace

std::optional<WeekChoice> OpenWeekGlanceDialog(wsys::WindowHandle owner,
                                               const WeekChoice& current) {
    WeekGlanceDialog dialog(current);
    if (wsys::RunDialog("WkGlance", owner, dialog) != kOk) return std::nullopt;
    return dialog.Choice();
}

}  // namespace ov
