#include "dialogs/defaults.h"

#include <optional>
#include <string>

#include "dialogs/fields.h"
#include "resources/dialog_ids.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

using namespace defaults_box;

class DefaultsDialog {
  public:
    explicit DefaultsDialog(const ActivityDefaults& current) : values_(current) {}

    const ActivityDefaults& Values() const { return values_; }

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        for (int field : {kDuration, kEarliest, kLatest})
            wsys::SetDlgItemText(dialog, field, Formatted(field));
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify notify) {
        if (notify == wsys::Notify::KillFocus && IsField(id)) return ReadField(dialog, id);
        if (notify != wsys::Notify::Clicked) return;
        if (id == kOk) return Accept(dialog);
        if (id == kCancel) wsys::EndDialog(dialog, kCancel);
    }

  private:
    static bool IsField(int id) { return id == kDuration || id == kEarliest || id == kLatest; }

    std::string Formatted(int field) const {
        if (field == kDuration) return FormatField(FieldKind::Duration, values_.duration);
        return FormatField(FieldKind::Time,
                           field == kEarliest ? values_.earliest : values_.latestEnd);
    }

    // A field is read when it loses the focus: text that is no duration or time (a blank one
    // too) beeps and keeps the focus there; a value read is shown in the program's own form.
    void ReadField(wsys::WindowHandle dialog, int field) {
        const FieldKind kind = field == kDuration ? FieldKind::Duration : FieldKind::Time;
        const std::optional<int> value = ov::ReadField(dialog, field, kind, false);
        if (!value) {
            pending_ = field;
            return;
        }
        if (field == kDuration) values_.duration = *value;
        if (field == kEarliest) values_.earliest = static_cast<MinuteOfDay>(*value);
        if (field == kLatest) values_.latestEnd = static_cast<MinuteOfDay>(*value);
        if (pending_ == field) pending_ = 0;
    }

    // OK reads the field being left first; while a field is unreadable it beeps and stays.
    void Accept(wsys::WindowHandle dialog) {
        if (pending_ != 0) {
            wsys::MessageBeep();
            wsys::SetDlgItemFocus(dialog, pending_);
            return;
        }
        wsys::SetDlgItemFocus(dialog, kOk);
        if (pending_ == 0) wsys::EndDialog(dialog, kOk);
    }

    // Working copy, so Cancel leaves the caller's defaults untouched.
    ActivityDefaults values_;
    int pending_ = 0;  // the field whose text could not be read
};

}  // namespace

std::optional<ActivityDefaults> OpenDefaultsDialog(wsys::WindowHandle owner,
                                                   const ActivityDefaults& current) {
    DefaultsDialog dialog(current);
    if (wsys::RunDialog("DefaultsBox", owner, dialog) != kOk) return std::nullopt;
    return dialog.Values();
}

}  // namespace ov
