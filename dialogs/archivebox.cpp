/*
 * Lets the user correct a completed event's name, date, begin, duration and end. Initialise loads
 * a working copy of the record; a time or date field is read when it loses the focus, Store brings
 * the linked times in step and Show writes them back in the program's form. The event stays as it
 * is until OK, when Commit writes the record and moves the entry to its day and begin. A field
 * that could not be read holds OK back.
 */
#include "dialogs/archivebox.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "dialogs/fields.h"
#include "engine/sched.h"
#include "foundation/format.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/ui.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/task.h"
#include "store/utilacts.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

constexpr int kNameField = 3;
constexpr int kDurationField = 4;
constexpr int kBeganField = 5;
constexpr int kEndedField = 6;
constexpr int kDateField = 9;
constexpr std::size_t kMaxTitle = 79;
constexpr int kMinutesPerDay = 1440;

class CompletedEventDialog {
  public:
    CompletedEventDialog(LocalRef entry, Status& status) : entry_(entry), status_(status) {}

    std::intptr_t OnMessage(const wsys::Message& message) {
        const wsys::WindowHandle dialog = message.window;
        if (message.kind == wsys::MessageKind::InitDialog) {
            Initialise(dialog);
            // Initialise has set the focus itself; 0 is how a Windows dialog procedure says so.
            return 0;
        }
        if (message.kind != wsys::MessageKind::Command) return 0;
        const int id = static_cast<int>(message.wParam);
        const auto notify = static_cast<wsys::Notify>(message.lParam);
        if (notify == wsys::Notify::KillFocus) {
            ReadField(dialog, id);
        } else if (notify == wsys::Notify::Clicked && id == 1) {
            Accept(dialog);
        } else if (notify == wsys::Notify::Clicked && id == 2) {
            wsys::EndDialog(dialog, 2);
        }
        return 0;
    }

  private:
    std::uint8_t* Working() { return working_.data(); }

    void Initialise(wsys::WindowHandle dialog) {
        // Memory is tried before the user starts typing; without it the dialog closes with 2, as
        // on Cancel, and the status tells the caller why.
        if (ProbeMemory() == 0) {
            ShowNoMemory("Unable to edit finished activity at this time.");
            status_ = 1;
            return wsys::EndDialog(dialog, 2);
        }
        const Handle activity = EntryActivity(entry_);
        std::memcpy(working_.data(), LockRecord(activity), working_.size());
        UnlockRecord(activity);
        day_ = DayOfEntry(entry_);
        // The sign of a stored begin is dropped, so -540 is edited as 540, which is 09:00.
        began_ = std::abs(EntryBegin(entry_));
        ended_ = began_ + Duration(Working());
        wsys::SetDlgItemText(dialog, kNameField, ReadName(NameHandle(Working())));
        Show(dialog);
        wsys::SetDlgItemFocus(dialog, kBeganField);
    }

    // Reads a field that lost the focus; text that cannot be read beeps and keeps the focus
    // there until it is corrected. What was read is shown in the program's own form, and the
    // begin, duration and end keep each other in step.
    void ReadField(wsys::WindowHandle dialog, int id) {
        // The name is free text and is read once, in Accept.
        if (id == kNameField) return;
        // The ov:: is needed because this member hides the free function of the same name.
        const std::optional<int> value = ov::ReadField(dialog, id, KindOf(id), false);
        if (!value) {
            pending_ = id;
            return;
        }
        pending_ = 0;
        Store(id, *value);
        Show(dialog);
    }

    static FieldKind KindOf(int id) {
        if (id == kDurationField) return FieldKind::Duration;
        if (id == kDateField) return FieldKind::Date;
        return FieldKind::Time;
    }

    void Store(int id, int value) {
        switch (id) {
            case kDurationField:
                SetDuration(Working(), static_cast<std::int16_t>(value));
                ended_ = began_ + value;
                break;
            case kBeganField:
                // The event keeps its duration: its end follows the new begin.
                began_ = value;
                ended_ = began_ + Duration(Working());
                break;
            case kEndedField: {
                // An end before the begin lies after midnight.
                int duration = value - began_;
                // From 23:00 (1380) to 00:30 (30) the difference is -1350, and adding 1440 gives
                // 90 minutes. An end equal to the begin gives 0, not a full day.
                if (value < began_) duration += kMinutesPerDay;
                SetDuration(Working(), static_cast<std::int16_t>(duration));
                ended_ = value;
                break;
            }
            case kDateField:
                day_ = static_cast<DayNumber>(value);
                break;
        }
    }

    void Show(wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, kDurationField, FormatDuration(Duration(Working())));
        wsys::SetDlgItemText(dialog, kBeganField, FormatTime(static_cast<MinuteOfDay>(began_)));
        wsys::SetDlgItemText(dialog, kEndedField, FormatTime(static_cast<MinuteOfDay>(ended_)));
        wsys::SetDlgItemText(dialog, kDateField, FormatDate(day_));
    }

    void Accept(wsys::WindowHandle dialog) {
        if (pending_ != 0) {
            wsys::MessageBeep();
            return wsys::SetDlgItemFocus(dialog, pending_);
        }
        const std::string title = wsys::GetDlgItemText(dialog, kNameField).substr(0, kMaxTitle);
        // A Commit that fails closes the dialog with 2, the same as Cancel.
        wsys::EndDialog(dialog, Commit(title) ? 1 : 2);
    }

    // The event takes the values: its record, its title, its day and its begin. The new day
    // is made first, so that running out of memory leaves the event where it was.
    bool Commit(const std::string& title) {
        if (DayEntryChain(day_, status_) == 0) return false;
        // The working copy holds the event's own name handle, so the title is assigned to the name
        // the record already refers to. A failure here returns before the record, day and begin
        // are touched.
        if (AssignName(NameHandle(Working()), title, status_) == 0) {
            ShowInformation("Unable to make changes until more memory available.");
            return false;
        }
        const Handle activity = EntryActivity(entry_);
        std::uint8_t* record = GlobalLock(activity);
        if (record == nullptr) InternalError(modules::kArchive, 268);
        std::memcpy(record, working_.data(), working_.size());
        GlobalUnlock(activity);

        // The old day has to be read before the entry is taken out and placed elsewhere, as it is
        // needed to retime and repaint that day.
        const DayNumber oldDay = DayOfEntry(entry_);
        RemoveEntry(entry_);
        // Runs between the removal and the new placing, so the old day's times are worked out
        // without the entry.
        RetimeDay(DayEntryChain(oldDay, status_));
        // A completed event is placed by its begin.
        SetEntryBegin(entry_, static_cast<MinuteOfDay>(began_));
        PlaceEntry(entry_, day_, status_);
        ResortActivity(activity, day_);
        Views().RepaintActivityRows(0, oldDay);
        Views().RepaintActivityRows(0, day_);
        return true;
    }

    LocalRef entry_;
    Status& status_;
    ActivityImage working_{};
    DayNumber day_ = 0;
    int began_ = 0;
    // For display only: Commit saves the begin and the duration. It may run past midnight, as in
    // 1410 + 60 = 1470, while a typed end is kept as typed.
    int ended_ = 0;
    int pending_ = 0;  // the field whose text could not be read, or 0
};

}  // namespace

// Any dialog result but 1 becomes 2, so the caller has just two cases to handle.
int OpenCompletedEventDialog(wsys::WindowHandle owner, LocalRef entry, Status& status) {
    CompletedEventDialog dialog(entry, status);
    const int result = wsys::DialogBox("ArchiveBox", owner, [&](const wsys::Message& message) {
        return dialog.OnMessage(message);
    });
    return result == 1 ? 1 : 2;
}

}  // namespace ov
