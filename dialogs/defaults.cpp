/*
 * Edits a copy of the activity defaults in a modal dialog and returns it only when OK ends the
 * dialog. Each field is read as it loses the focus: a readable value goes into values_, while an
 * unreadable one has its field recorded in pending_. OK is refused as long as pending_ is set.
 */
#include "dialogs/defaults.h"

#include <optional>
#include <string>

#include "dialogs/fields.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kDurationField = 4;
constexpr int kEarliestField = 11;
constexpr int kLatestField = 12;

class DefaultsDialog {
  public:
    explicit DefaultsDialog(const ActivityDefaults& current) : values_(current) {}

    std::intptr_t Handle(const wsys::Message& message) {
        const wsys::WindowHandle dialog = message.window;
        switch (message.kind) {
            case wsys::MessageKind::InitDialog:
                for (int field : {kDurationField, kEarliestField, kLatestField})
                    wsys::SetDlgItemText(dialog, field, Formatted(field));
                return 1;
            case wsys::MessageKind::Command:
                OnCommand(dialog, static_cast<int>(message.wParam),
                          static_cast<wsys::Notify>(message.lParam));
                return 1;
            default:
                return 0;
        }
    }

    const ActivityDefaults& Values() const { return values_; }

  private:
    static bool IsField(int id) {
        return id == kDurationField || id == kEarliestField || id == kLatestField;
    }

    std::string Formatted(int field) const {
        if (field == kDurationField) return FormatField(FieldKind::Duration, values_.duration);
        // Any id other than the duration and the earliest begin is taken as the latest end, so a
        // new field needs its own case here.
        return FormatField(FieldKind::Time,
                           field == kEarliestField ? values_.earliest : values_.latestEnd);
    }

    // A field is read when it loses the focus: text that is no duration or time (a blank one
    // too) beeps and keeps the focus there; a value read is shown in the program's own form.
    void ReadField(wsys::WindowHandle dialog, int field) {
        const FieldKind kind = field == kDurationField ? FieldKind::Duration : FieldKind::Time;
        // False makes the field mandatory, so text that parses to 0 is refused as well. The ov::
        // prefix is needed because this method hides the free function of the same name.
        const std::optional<int> value = ov::ReadField(dialog, field, kind, false);
        if (!value) {
            pending_ = field;
            return;
        }
        if (field == kDurationField) values_.duration = *value;
        if (field == kEarliestField) values_.earliest = static_cast<MinuteOfDay>(*value);
        if (field == kLatestField) values_.latestEnd = static_cast<MinuteOfDay>(*value);
        // Only the field that was refused can lift the block: with field 11 pending, a good value
        // in field 12 leaves pending_ at 11.
        if (pending_ == field) pending_ = 0;
    }

    // OK reads the field being left first; while a field is unreadable it beeps and stays.
    void Accept(wsys::WindowHandle dialog) {
        if (pending_ != 0) {
            wsys::MessageBeep();
            wsys::SetDlgItemFocus(dialog, pending_);
            return;
        }
        // Taking the focus away from a field makes it report KillFocus, and ReadField may then set
        // pending_. That is why it is tested again before the dialog closes.
        wsys::SetDlgItemFocus(dialog, kOk);
        if (pending_ == 0) wsys::EndDialog(dialog, 1);
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify notify) {
        if (notify == wsys::Notify::KillFocus && IsField(id)) return ReadField(dialog, id);
        if (notify != wsys::Notify::Clicked) return;
        if (id == kOk) return Accept(dialog);
        if (id == kCancel) wsys::EndDialog(dialog, 2);
    }

    // Working copy, so Cancel leaves the caller's defaults untouched.
    ActivityDefaults values_;
    int pending_ = 0;  // the field whose text could not be read
};

}  // namespace

std::optional<ActivityDefaults> OpenDefaultsDialog(wsys::WindowHandle owner,
                                                   const ActivityDefaults& current) {
    DefaultsDialog dialog(current);
    const int result = wsys::DialogBox(
        "DefaultsBox", owner, [&](const wsys::Message& message) { return dialog.Handle(message); });
    if (result != 1) return std::nullopt;
    return dialog.Values();
}

}  // namespace ov
