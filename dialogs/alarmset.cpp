#include "dialogs/alarmset.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/format.h"
#include "foundation/text.h"
#include "resources/dialog_ids.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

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

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        using namespace alarm_set;
        if ((Flags(Record()) & (AlarmAtBegin | AlarmAtEnd)) == 0) SetFlag(AlarmAtBegin, true);
        wsys::CheckRadioButton(dialog, kBefore, kAfter, AlarmLead(Record()) < 0 ? kAfter : kBefore);
        wsys::CheckDlgButton(dialog, kAtBegin, (Flags(Record()) & AlarmAtBegin) != 0 ? 1 : 0);
        wsys::CheckDlgButton(dialog, kAtEnd, (Flags(Record()) & AlarmAtEnd) != 0 ? 1 : 0);
        ShowMinutes(dialog);
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify notify) {
        using namespace alarm_set;
        if (id == kMinutes) return OnMinutes(dialog, notify);
        if (notify != wsys::Notify::Clicked) return;
        switch (id) {
            case kBefore:
            case kAfter:
                wsys::CheckRadioButton(dialog, kBefore, kAfter, id);
                return SetLead(LeadMinutes(), id == kBefore);
            case kAtBegin:
                return SetFlag(AlarmAtBegin, wsys::IsDlgButtonChecked(dialog, kAtBegin) == 1);
            case kAtEnd:
                return SetFlag(AlarmAtEnd, wsys::IsDlgButtonChecked(dialog, kAtEnd) == 1);
            case kOk:
                if (refused_) return BackToRefusedMinutes(dialog);
                SetFlag(AlarmOn, true);
                SetAlarmRepeat(Record(), 0);
                return wsys::EndDialog(dialog, kOk);
            case kCancel:
                working_ = opened_;
                return wsys::EndDialog(dialog, kCancel);
        }
    }

  private:
    std::uint8_t* Record() { return working_.data(); }
    unsigned LeadMinutes() { return static_cast<unsigned>(std::abs(AlarmLead(Record()))); }
    static bool Before(wsys::WindowHandle dialog) {
        return wsys::IsDlgButtonChecked(dialog, alarm_set::kBefore) == 1;
    }
    void SetLead(unsigned minutes, bool before) {
        const int lead = static_cast<int>(std::min(minutes, kMaxLead));
        SetAlarmLead(Record(), static_cast<std::int8_t>(before ? lead : -lead));
    }
    void SetFlag(std::uint8_t flag, bool on) {
        SetFlags(Record(),
                 static_cast<std::uint8_t>(on ? Flags(Record()) | flag : Flags(Record()) & ~flag));
    }

    // Ok right after the minutes were refused would close the dialog over its hint: it beeps
    // and goes back to the field once, so that the kept minutes are seen before they count.
    void BackToRefusedMinutes(wsys::WindowHandle dialog) {
        refused_ = false;
        wsys::MessageBeep();
        wsys::FocusRefusedDlgItem(dialog, alarm_set::kMinutes);
    }

    void ShowMinutes(wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, alarm_set::kMinutes, std::to_string(LeadMinutes()));
    }

    // Typing changes the lead at once; text that is no number leaves it as it was. Leaving the
    // field shows the minutes that are kept, and says so when they are not what was typed.
    void OnMinutes(wsys::WindowHandle dialog, wsys::Notify notify) {
        if (notify == wsys::Notify::KillFocus) {
            const std::string typed = TrimBlanks(wsys::GetDlgItemText(dialog, alarm_set::kMinutes));
            const std::optional<unsigned> minutes = ReadUnsigned(dialog, alarm_set::kMinutes);
            refused_ = !minutes || *minutes > kMaxLead;
            wsys::SetDlgItemHint(
                dialog, alarm_set::kMinutes,
                !refused_ ? ""
                          : "\"" + typed +
                                "\" is not a number of minutes from 0 to 127: the alarm keeps " +
                                CountText(LeadMinutes(), "minute", "minutes") + ".");
            return ShowMinutes(dialog);
        }
        if (notify != wsys::Notify::Change) return;
        if (std::optional<unsigned> minutes = ReadUnsigned(dialog, alarm_set::kMinutes))
            SetLead(*minutes, Before(dialog));
    }

    ActivityImage& working_;
    const ActivityImage opened_;
    bool refused_ = false;  // the minutes field refused what was typed, and Ok has not been back
};

class SnoozeDialog {
  public:
    SnoozeDialog(std::uint16_t& minutes, int most) : minutes_(minutes), most_(most) {}

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        if (minutes_ == 0) minutes_ = 5;
        wsys::SetDlgItemText(dialog, snooze::kMinutes, std::to_string(minutes_));
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify notify) {
        if (id == snooze::kMinutes && notify == wsys::Notify::Change) {
            minutes_ =
                static_cast<std::uint16_t>(ReadUnsigned(dialog, snooze::kMinutes).value_or(0));
        } else if (id == kOk && notify == wsys::Notify::Clicked) {
            Accept(dialog);
        } else if (id == kCancel && notify == wsys::Notify::Clicked) {
            wsys::EndDialog(dialog, 0);
        }
    }

  private:
    // Text that is no number would end the dialog as Cancel does, and more minutes than the
    // alarm can be put off would bring it back sooner: it beeps and says so.
    void Accept(wsys::WindowHandle dialog) {
        const std::string refusal = Refusal(dialog);
        if (!refusal.empty()) {
            wsys::MessageBeep();
            wsys::SetDlgItemHint(dialog, snooze::kMinutes, refusal);
            wsys::FocusRefusedDlgItem(dialog, snooze::kMinutes);
            return;
        }
        wsys::EndDialog(dialog, minutes_);
    }

    std::string Refusal(wsys::WindowHandle dialog) const {
        const std::optional<unsigned> minutes = ReadUnsigned(dialog, snooze::kMinutes);
        const std::string typed =
            "\"" + TrimBlanks(wsys::GetDlgItemText(dialog, snooze::kMinutes)) + "\"";
        if (!minutes) return typed + " is not a number: type the minutes, such as 5.";
        if (most_ > 0 && *minutes > static_cast<unsigned>(most_))
            return typed + " is longer than the alarm can wait: type at most " +
                   CountText(most_, "minute", "minutes") + ".";
        return "";
    }

    std::uint16_t& minutes_;
    const int most_;
};

}  // namespace

void OpenAlarmDialog(wsys::WindowHandle owner, ActivityImage& working) {
    AlarmDialog dialog(working);
    wsys::RunDialog("AlarmSet", owner, dialog);
}

int OpenSnoozeDialog(wsys::WindowHandle owner, std::uint16_t& snoozeMinutes, int mostMinutes) {
    SnoozeDialog dialog(snoozeMinutes, mostMinutes);
    const int result = wsys::RunDialog("Snooze", owner, dialog);
    return result > 0 ? result : 0;
}

}  // namespace ov
