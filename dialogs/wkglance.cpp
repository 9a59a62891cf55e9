/*
 * Edits a week choice in a modal dialog. OpenWeekGlanceDialog hands a WeekGlanceDialog a copy of
 * the caller's choice, and every message goes through Handle, which fills the controls at the
 * start and then passes clicks on. A click on a count button changes the copy at once, while the
 * weekday boxes are read when OK is pressed. The copy goes back to the caller when the dialog
 * ended with 1; any other result gives nothing.
 */
#include "dialogs/wkglance.h"

#include "foundation/modules.h"
#include "foundation/report.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

constexpr int kFirstCountButton = 402;
constexpr int kLastCountButton = 407;
// Button 400 + n stands for n windows: a click on 403 gives 403 - 400 = 3, and buttons 402 to 407
// give 2 to 7.
constexpr int kCountButtonBase = 400;
constexpr int kWeekdayBoxBase = 15;  // box 15 + w is weekday w, 0 Sunday

class WeekGlanceDialog {
  public:
    explicit WeekGlanceDialog(const WeekChoice& current) : choice_(current) {}

    std::intptr_t Handle(const wsys::Message& message) {
        switch (message.kind) {
            case wsys::MessageKind::InitDialog:
                Initialise(message.window);
                return 0;
            case wsys::MessageKind::Command:
                if (message.lParam == static_cast<std::intptr_t>(wsys::Notify::Clicked))
                    OnCommand(message.window, static_cast<int>(message.wParam));
                return 1;
            default:
                return 0;
        }
    }

    const WeekChoice& Choice() const { return choice_; }

  private:
    void ChooseCount(wsys::WindowHandle dialog, int button) {
        choice_.count = button - kCountButtonBase;
        wsys::CheckRadioButton(dialog, kFirstCountButton, kLastCountButton, button);
    }

    void Initialise(wsys::WindowHandle dialog) {
        // ChooseCount stores this 2 in the copy too, so OK without a click on a count returns 2
        // and not 0.
        const int count = choice_.count == 0 ? 2 : choice_.count;
        if (count < 1 || count > 7) InternalError(modules::kDlg, 412);
        ChooseCount(dialog, kCountButtonBase + count);
        wsys::SetDlgItemFocus(dialog, kCountButtonBase + count);
        if (choice_.weekdayMask == 0) choice_.weekdayMask = kWorkWeekdays;
        for (int weekday = 0; weekday < 7; ++weekday) {
            const bool shown = (choice_.weekdayMask >> weekday) & 1;
            wsys::CheckDlgButton(dialog, kWeekdayBoxBase + weekday, shown ? 1 : 0);
        }
    }

    static std::uint8_t CheckedWeekdays(wsys::WindowHandle dialog) {
        std::uint8_t mask = 0;
        for (int weekday = 0; weekday < 7; ++weekday) {
            // Boxes 16 and 18 checked give (1 << 1) | (1 << 3) = 10, Monday and Wednesday.
            if (wsys::IsDlgButtonChecked(dialog, kWeekdayBoxBase + weekday) == 1)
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
            return;
        }
        choice_.weekdayMask = mask;
        wsys::EndDialog(dialog, 1);
    }

    void OnCommand(wsys::WindowHandle dialog, int id) {
        if (id >= kFirstCountButton && id <= kLastCountButton) return ChooseCount(dialog, id);
        if (id == 1) return Accept(dialog);
        if (id == 2) wsys::EndDialog(dialog, 2);
    }

    WeekChoice choice_;
};

}  // namespace

std::optional<WeekChoice> OpenWeekGlanceDialog(wsys::WindowHandle owner,
                                               const WeekChoice& current) {
    WeekGlanceDialog dialog(current);
    const int result = wsys::DialogBox(
        "WkGlance", owner, [&](const wsys::Message& message) { return dialog.Handle(message); });
    // Only Accept ends the dialog with 1, after it has stored a mask that is not empty.
    if (result != 1) return std::nullopt;
    return dialog.Choice();
}

}  // namespace ov
