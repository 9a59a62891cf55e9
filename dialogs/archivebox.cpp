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
#include "resources/dialog_ids.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/task.h"
#include "store/utilacts.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

using namespace archive_box;

constexpr std::size_t kMaxTitle = 79;
constexpr int kMinutesPerDay = 1440;

class CompletedEventDialog {
  public:
    CompletedEventDialog(LocalRef entry, Status& status) : entry_(entry), status_(status) {}

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        if (ProbeMemory() == 0) {
            ShowNoMemory("Unable to edit finished activity at this time.");
            status_ = 1;
            wsys::EndDialog(dialog, kCancel);
            return wsys::InitialFocus::SetByDialog;
        }
        const Handle activity = EntryActivity(entry_);
        std::memcpy(working_.data(), LockRecord(activity), working_.size());
        UnlockRecord(activity);
        day_ = DayOfEntry(entry_);
        began_ = std::abs(EntryBegin(entry_));
        ended_ = began_ + Duration(Working());
        wsys::SetDlgItemText(dialog, kName, ReadName(NameHandle(Working())));
        Show(dialog);
        wsys::SetDlgItemFocus(dialog, kBegan);
        return wsys::InitialFocus::SetByDialog;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify notify) {
        if (notify == wsys::Notify::KillFocus) {
            ReadField(dialog, id);
        } else if (notify == wsys::Notify::Clicked && id == kOk) {
            Accept(dialog);
        } else if (notify == wsys::Notify::Clicked && id == kCancel) {
            wsys::EndDialog(dialog, kCancel);
        }
    }

  private:
    std::uint8_t* Working() { return working_.data(); }

    // Reads a field that lost the focus; text that cannot be read beeps and keeps the focus
    // there until it is corrected. What was read is shown in the program's own form, and the
    // begin, duration and end keep each other in step.
    void ReadField(wsys::WindowHandle dialog, int id) {
        if (id == kName) return;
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
        if (id == kDuration) return FieldKind::Duration;
        if (id == kDate) return FieldKind::Date;
        return FieldKind::Time;
    }

    void Store(int id, int value) {
        switch (id) {
            case kDuration:
                SetDuration(Working(), static_cast<std::int16_t>(value));
                ended_ = began_ + value;
                break;
            case kBegan:
                // The event keeps its duration: its end follows the new begin.
                began_ = value;
                ended_ = began_ + Duration(Working());
                break;
            case kEnded: {
                // An end before the begin lies after midnight.
                int duration = value - began_;
                if (value < began_) duration += kMinutesPerDay;
                SetDuration(Working(), static_cast<std::int16_t>(duration));
                ended_ = value;
                break;
            }
            case kDate:
                day_ = static_cast<DayNumber>(value);
                break;
        }
    }

    void Show(wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, kDuration, FormatDuration(Duration(Working())));
        wsys::SetDlgItemText(dialog, kBegan, FormatTime(static_cast<MinuteOfDay>(began_)));
        wsys::SetDlgItemText(dialog, kEnded, FormatTime(static_cast<MinuteOfDay>(ended_)));
        wsys::SetDlgItemText(dialog, kDate, FormatDate(day_));
    }

    void Accept(wsys::WindowHandle dialog) {
        if (pending_ != 0) {
            wsys::MessageBeep();
            return wsys::SetDlgItemFocus(dialog, pending_);
        }
        const std::string title = wsys::GetDlgItemText(dialog, kName).substr(0, kMaxTitle);
        wsys::EndDialog(dialog, Commit(title) ? kOk : kCancel);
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

int OpenCompletedEventDialog(wsys::WindowHandle owner, LocalRef entry, Status& status) {
    CompletedEventDialog dialog(entry, status);
    return wsys::RunDialog("ArchiveBox", owner, dialog) == kOk ? 1 : 2;
}

}  // namespace ov
