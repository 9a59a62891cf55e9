/*
 * Runs two modal dialogs on values that the caller owns. AlarmDialog changes the working record as
 * the user types and clicks, so OK has little left to do and Cancel puts back the copy taken at
 * construction. SnoozeDialog writes the typed minutes into the caller's number and returns them as
 * the dialog's result. Each dialog object lives on the stack of its Open function, and the message
 * handler refers to it for as long as DialogBox runs.
 */
#include "dialogs/alarmset.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/text.h"
#include "wsys/dialog.h"

namespace ov {
namespace {

constexpr int kMinutesField = 55;
// The two direction buttons need neighbouring ids, because CheckRadioButton treats the pair as the
// ends of one group.
constexpr int kBeforeButton = 56;
constexpr int kAfterButton = 57;
constexpr int kBeginBox = 58;
constexpr int kEndBox = 59;
// The lead is a signed byte: as many minutes either way as both directions can hold.
constexpr unsigned kMaxLead = 127;

// The field as an unsigned number, as the user typed it; nothing when it is not one.
std::optional<unsigned> ReadUnsigned(wsys::WindowHandle dialog, int id) {
    const std::string text = TrimBlanks(wsys::GetDlgItemText(dialog, id));
    // Five digits at most keep strtoul far from overflow. "65535" is accepted, "65536" fails the
    // range test below, and "-5" or "+5" fails on its sign.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > 0xFFFF) return std::nullopt;
    return static_cast<unsigned>(value);
}

class AlarmDialog {
  public:
    explicit AlarmDialog(ActivityImage& working) : working_(working), opened_(working) {}

    std::intptr_t Handle(const wsys::Message& message) {
        if (message.kind == wsys::MessageKind::InitDialog) {
            Initialise(message.window);
            return 1;
        }
        if (message.kind == wsys::MessageKind::Command)
            OnCommand(message.window, static_cast<int>(message.wParam),
                      static_cast<wsys::Notify>(message.lParam));
        return 0;
    }

  private:
    std::uint8_t* Record() { return working_.data(); }
    unsigned LeadMinutes() { return static_cast<unsigned>(std::abs(AlarmLead(Record()))); }
    static bool Before(wsys::WindowHandle dialog) {
        return wsys::IsDlgButtonChecked(dialog, kBeforeButton) == 1;
    }
    // A lead before the scheduled time is positive, one after it negative. The limit is applied
    // before the sign: 15 before gives 15, and 200 after gives -127.
    void SetLead(unsigned minutes, bool before) {
        const int lead = static_cast<int>(std::min(minutes, kMaxLead));
        SetAlarmLead(Record(), static_cast<std::int8_t>(before ? lead : -lead));
    }
    void SetFlag(std::uint8_t flag, bool on) {
        SetFlags(Record(),
                 static_cast<std::uint8_t>(on ? Flags(Record()) | flag : Flags(Record()) & ~flag));
    }

    void Initialise(wsys::WindowHandle dialog) {
        // This default is set in the working record after opened_ was copied, so Cancel takes it
        // back as well.
        if ((Flags(Record()) & (AlarmAtBegin | AlarmAtEnd)) == 0) SetFlag(AlarmAtBegin, true);
        // A lead of 0 has no sign and shows as before.
        wsys::CheckRadioButton(dialog, kBeforeButton, kAfterButton,
                               AlarmLead(Record()) < 0 ? kAfterButton : kBeforeButton);
        wsys::CheckDlgButton(dialog, kBeginBox, (Flags(Record()) & AlarmAtBegin) != 0 ? 1 : 0);
        wsys::CheckDlgButton(dialog, kEndBox, (Flags(Record()) & AlarmAtEnd) != 0 ? 1 : 0);
        ShowMinutes(dialog);
    }

    void ShowMinutes(wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, kMinutesField, std::to_string(LeadMinutes()));
    }

    // Typing changes the lead at once; text that is no number leaves it as it was. Leaving the
    // field shows the minutes that are kept.
    void OnMinutes(wsys::WindowHandle dialog, wsys::Notify notify) {
        // Typing 300 keeps 127, and that is the number the field shows once it is left.
        if (notify == wsys::Notify::KillFocus) return ShowMinutes(dialog);
        if (notify != wsys::Notify::Change) return;
        // The direction is read from the buttons and not from the old lead, since a lead of 0
        // would have lost it.
        if (std::optional<unsigned> minutes = ReadUnsigned(dialog, kMinutesField))
            SetLead(*minutes, Before(dialog));
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify notify) {
        if (id == kMinutesField) return OnMinutes(dialog, notify);
        if (notify != wsys::Notify::Clicked) return;
        switch (id) {
            case kBeforeButton:
            case kAfterButton:
                wsys::CheckRadioButton(dialog, kBeforeButton, kAfterButton, id);
                // The minutes stay and only the sign changes: 15 becomes -15 when the after button
                // is clicked.
                return SetLead(LeadMinutes(), id == kBeforeButton);
            case kBeginBox:
                return SetFlag(AlarmAtBegin, wsys::IsDlgButtonChecked(dialog, kBeginBox) == 1);
            case kEndBox:
                return SetFlag(AlarmAtEnd, wsys::IsDlgButtonChecked(dialog, kEndBox) == 1);
            case 1:
                SetFlag(AlarmOn, true);
                SetAlarmRepeat(Record(), 0);
                return wsys::EndDialog(dialog, 1);
            case 2:
                working_ = opened_;
                return wsys::EndDialog(dialog, 2);
        }
    }

    ActivityImage& working_;
    const ActivityImage opened_;
};

class SnoozeDialog {
  public:
    explicit SnoozeDialog(std::uint16_t& minutes) : minutes_(minutes) {}

    std::intptr_t Handle(const wsys::Message& message) {
        const wsys::WindowHandle dialog = message.window;
        if (message.kind == wsys::MessageKind::InitDialog) {
            // The 5 goes into the caller's number as well, so it stays there after Cancel, and OK
            // returns it when nothing is typed.
            if (minutes_ == 0) minutes_ = 5;
            wsys::SetDlgItemText(dialog, kMinutesField, std::to_string(minutes_));
            return 1;
        }
        if (message.kind != wsys::MessageKind::Command) return 0;
        const int id = static_cast<int>(message.wParam);
        if (id == kMinutesField &&
            message.lParam == static_cast<std::intptr_t>(wsys::Notify::Change)) {
            // Text that is no number counts as 0 here, unlike in AlarmDialog; OK then gives 0 just
            // as Cancel does, and the next opening shows 5 again.
            minutes_ = static_cast<std::uint16_t>(ReadUnsigned(dialog, kMinutesField).value_or(0));
        } else if ((id == 1 || id == 2) &&
                   message.lParam == static_cast<std::intptr_t>(wsys::Notify::Clicked)) {
            wsys::EndDialog(dialog, id == 1 ? minutes_ : 0);
        }
        return 0;
    }

  private:
    std::uint16_t& minutes_;
};

}  // namespace

void OpenAlarmDialog(wsys::WindowHandle owner, ActivityImage& working) {
    AlarmDialog dialog(working);
    wsys::DialogBox("AlarmSet", owner,
                    [&](const wsys::Message& message) { return dialog.Handle(message); });
}

int OpenSnoozeDialog(wsys::WindowHandle owner, std::uint16_t& snoozeMinutes) {
    SnoozeDialog dialog(snoozeMinutes);
    const int result = wsys::DialogBox(
        "Snooze", owner, [&](const wsys::Message& message) { return dialog.Handle(message); });
    // A negative result from DialogBox also reads as no minutes.
    return result > 0 ? result : 0;
}

}  // namespace ov
