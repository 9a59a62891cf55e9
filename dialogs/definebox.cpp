/*
 * Runs the dialog that defines an activity, working directly on a Definition. Show puts it into
 * the controls; buttons change it at once and fields when they lose the focus, while the title is
 * read only by FieldsRead before a commit. OK, Prior and Next go through FieldsRead and Commit,
 * and the last two then load another instance into the same dialog. Cancel therefore drops only
 * what was entered since the last commit. A field that cannot be read is remembered and holds back
 * the commands other than Cancel.
 */
#include "dialogs/definebox.h"

#include <optional>
#include <string>

#include "dialogs/alarmset.h"
#include "dialogs/betadefinebox.h"
#include "dialogs/fields.h"
#include "engine/defok.h"
#include "foundation/format.h"
#include "resources/dialog_ids.h"
#include "store/records.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

using namespace define_box;

struct Field {
    int id;
    FieldKind kind;
    // Whether the field may be left blank.
    bool optional;
};

constexpr Field kFields[] = {
    {kDuration, FieldKind::Duration, false}, {kBegin, FieldKind::Time, true},
    {kEarliest, FieldKind::Time, true},      {kLatest, FieldKind::Time, true},
    {kDate, FieldKind::Date, false},
};

const Field* FieldOf(int id) {
    for (const Field& field : kFields) {
        if (field.id == id) return &field;
    }
    return nullptr;
}

class DefineDialog {
  public:
    DefineDialog(wsys::WindowHandle owner, Definition& definition, DayNumber newDay, Status& status)
        : owner_(owner), d_(definition), newDay_(newDay), status_(status) {}

    const DefineOutcome& Outcome() const { return outcome_; }

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        dialog_ = dialog;
        wsys::SetDlgItemLimit(dialog_, kTitle, static_cast<int>(kMaxTitleLength));
        Show();
        Focus(kTitle);
        return wsys::InitialFocus::SetByDialog;
    }

    // The dialog's helpers work on the handle that Initialise kept.
    void OnCommand(wsys::WindowHandle, int id, wsys::Notify notify) {
        if (notify == wsys::Notify::KillFocus) {
            if (const Field* field = FieldOf(id)) FieldLeft(*field);
            return;
        }
        if (notify != wsys::Notify::Clicked) return;
        // Cancel always closes: nothing of a field that cannot be read is kept.
        if (id == kCancel) return wsys::EndDialog(dialog_, 2);
        // OK, Prior and Next come before the pending test because FieldsRead makes that test
        // itself, after the focus has moved.
        if (id == kOk) return Accept();
        if (id == kPrior || id == kNext)
            return Step(id == kPrior ? InstanceStep::Prior : InstanceStep::Next);
        if (pendingInvalidField_ != 0) return BackToPendingField();
        switch (id) {
            case kFixed:
            case kFloating:
                SetFlag(FixedTime, id == kFixed);
                ShowChoices();
                ShowTimeState();
                return;
            case kRecurring:
                return EditRecurrence();
            case kStandard:
                return ChooseInstance(Task);
            case kException:
                return ChooseInstance(Exception);
            case kCancelled:
                // Task and Exception stay as they are, so Recurring() still holds and choosing
                // another role can undo the cancellation.
                d_.InstanceCancelled = true;
                ShowChoices();
                ShowDateField();
                return;
            case kAlarmOn:
                return ToggleAlarm();
            case kAlarm:
                return EditAlarm();
        }
    }

  private:
    std::uint8_t* W() { return d_.WorkingActivity.data(); }
    std::uint8_t Flags() const { return ov::Flags(d_.WorkingActivity.data()); }
    // True when at least one of the given bits is set, not only when all are: callers pass pairs
    // such as Task | Exception.
    bool Has(std::uint8_t flags) const { return (Flags() & flags) != 0; }
    bool Recurring() const { return Has(Task | Exception); }
    void SetFlag(std::uint8_t flag, bool on) {
        SetFlags(W(), static_cast<std::uint8_t>(on ? Flags() | flag : Flags() & ~flag));
    }
    void SetText(int id, const std::string& text) const { wsys::SetDlgItemText(dialog_, id, text); }
    void Enable(int id, bool on) const { wsys::EnableDlgItem(dialog_, id, on); }
    void Focus(int id) const { wsys::SetDlgItemFocus(dialog_, id); }

    // ---- What the dialog shows ----

    void Show() {
        SetText(kTitle, d_.Title);
        SetText(kDuration, FormatField(FieldKind::Duration, Duration(W())));
        SetText(kBegin, FormatField(FieldKind::Time, PreferredBegin(W())));
        SetText(kEarliest, FormatField(FieldKind::Time, Earliest(W())));
        SetText(kLatest, FormatField(FieldKind::Time, LatestEnd(W())));
        SetText(kInstanceDay, Recurring() ? FormatLongDate(d_.InstanceDay) : "");
        ShowInstanceControls();
        ShowChoices();
        ShowDateField();
        ShowTimeState();
    }

    // The instance controls serve recurring activities. A completed instance stays an exception
    // of its own: as the standard it would hand its completion to every occurrence.
    void ShowInstanceControls() const {
        // The loop switches each id from kInstanceGroup to kNext, so a control numbered in between
        // is switched too; kStandard then follows its own, stricter rule.
        for (int id = kInstanceGroup; id <= kNext; ++id)
            Enable(id, Recurring());
        Enable(kStandard, Recurring() && !Has(Completed));
    }

    // The radio buttons and the alarm box as the working state has them.
    void ShowChoices() const {
        wsys::CheckRadioButton(dialog_, kFixed, kFloating, Has(FixedTime) ? kFixed : kFloating);
        wsys::CheckDlgButton(dialog_, kAlarmOn, Has(AlarmOn) ? 1 : 0);
        // Cancelled is tested first because the role flag stays set beneath it. A one-time
        // activity gives 0, which names none of the three buttons.
        const int instance = d_.InstanceCancelled ? kCancelled
                             : Has(Task)          ? kStandard
                             : Has(Exception)     ? kException
                                                  : 0;
        wsys::CheckRadioButton(dialog_, kStandard, kCancelled, instance);
    }

    void ShowDateField() const {
        // The field is disabled whenever its text is no date, so "Recur'ng" or the blank is not
        // taken for an entry. DefineDate keeps its value and shows again once the instance is made
        // an exception.
        const bool editable = !d_.InstanceCancelled && !Has(Task);
        Enable(kDate, editable);
        Enable(kDateLabel, editable);
        SetText(kDate, d_.InstanceCancelled ? ""
                       : Has(Task)          ? "Recur'ng"
                                            : FormatField(FieldKind::Date, d_.DefineDate));
    }

    void ShowTimeState() {
        // A preferred begin of 0 means that none was given.
        const char* label = PreferredBegin(W()) == 0 ? "(optional)"
                            : Has(FixedTime)         ? "(precisely)"
                                                     : "(preferably)";
        SetText(kTimeLabel, label);
        // For a fixed time the bounds are only disabled; their values stay in the record.
        for (int id : {kBoundsLabel, kEarliest, kLatest, kEarliestLabel, kLatestLabel})
            Enable(id, !Has(FixedTime));
    }

    // ---- Fields ----

    void FieldLeft(const Field& field) {
        const std::optional<int> value = ReadField(dialog_, field.id, field.kind, field.optional);
        if (!value) {
            pendingInvalidField_ = field.id;
            return;
        }
        pendingInvalidField_ = 0;
        Store(field.id, *value);
        if (field.id == kBegin) ShowTimeState();
    }

    void Store(int id, int value) {
        const auto minute = static_cast<MinuteOfDay>(value);
        switch (id) {
            case kDuration:
                SetDuration(W(), static_cast<std::int16_t>(value));
                break;
            case kBegin:
                SetPreferredBegin(W(), minute);
                break;
            case kEarliest:
                SetEarliest(W(), minute);
                break;
            case kLatest:
                SetLatestEnd(W(), minute);
                break;
            case kDate:
                d_.DefineDate = static_cast<DayNumber>(value);
                break;
        }
    }

    // A click the dialog refuses while a field holds what it cannot read: the focus goes back
    // there, and the buttons show the working state again.
    void BackToPendingField() {
        const int field = pendingInvalidField_;
        // The id is forgotten here and set again by FieldLeft if the text is still unreadable when
        // the field is next left. ShowChoices takes back the check mark that a refused click may
        // have moved.
        pendingInvalidField_ = 0;
        ShowChoices();
        Focus(field);
    }

    // ---- Commands ----

    void ChooseInstance(std::uint8_t role) {
        // Both roles are cleared before one is set, so an instance is not standard and exception
        // at once.
        SetFlag(Task | Exception, false);
        SetFlag(role, true);
        d_.InstanceCancelled = false;
        ShowChoices();
        ShowDateField();
    }

    // The field being left is read first: Ok takes the focus. A field that cannot be read
    // beeps when it is left, and keeps the focus.
    bool FieldsRead() {
        // Moving the focus runs FieldLeft for the field being edited, so the test below sees its
        // result. With a field already pending the move is skipped, and the focus goes straight
        // back to that field.
        if (pendingInvalidField_ == 0 && wsys::GetDlgItemFocus(dialog_) != kOk) Focus(kOk);
        if (pendingInvalidField_ != 0) {
            BackToPendingField();
            return false;
        }
        // A one-time activity needs its day (a new one opened where no day is shown has none).
        if (!Recurring() && !d_.InstanceCancelled && d_.DefineDate == 0) {
            wsys::MessageBeep();
            Focus(kDate);
            return false;
        }
        d_.Title = wsys::GetDlgItemText(dialog_, kTitle);
        return true;
    }

    // Returns whether the commit stored what the dialog shows.
    bool Commit() {
        CommitDefinition(d_, status_);
        if (status_ != 0) return false;
        outcome_.committed = true;
        // A day of 0 leaves the day from an earlier step's commit in place.
        if (const DayNumber day = DayShownAfterCommit(d_); day != 0) outcome_.shownDay = day;
        return true;
    }

    void Accept() {
        if (!FieldsRead()) return;
        wsys::EndDialog(dialog_, Commit() ? 1 : 2);
    }

    // Commits the instance shown and shows the prior or next one.
    void Step(InstanceStep step) {
        if (!FieldsRead()) return;
        if (!Commit()) return wsys::EndDialog(dialog_, 1);
        // The instance shown is already stored at this point, so the dialog closes with 1 when the
        // step cannot be made.
        if (StepInstance(d_, step, status_) == 0) return wsys::EndDialog(dialog_, 1);
        LoadDefinition(d_, newDay_);
        Show();
    }

    void EditRecurrence() {
        if (OpenRecurrenceDialog(dialog_, d_.WorkingRecurrence) != 1) return Focus(kTitle);
        // A one-time activity takes the standard role; an exception keeps its own.
        if (!Recurring()) SetFlag(Task, true);
        // The instance buttons of an activity made recurring just now are still disabled, as only
        // Show enables them; a TaskRef of 0 sends the focus to Ok instead.
        const bool ofTask = TaskRef(W()) != 0;
        Focus(ofTask && Has(Task) ? kStandard : ofTask && Has(Exception) ? kException : kOk);
        ShowDateField();
    }

    void ToggleAlarm() {
        SetFlag(AlarmOn, !Has(AlarmOn));
        wsys::CheckDlgButton(dialog_, kAlarmOn, Has(AlarmOn) ? 1 : 0);
        // The repeat is cleared whichever way the alarm is switched, so one set earlier does not
        // outlive the change.
        SetAlarmRepeat(W(), 0);
        // An alarm needs the begin or the end to count from. With neither chosen the alarm dialog
        // opens, and cancelling it leaves AlarmOn off.
        if (!Has(AlarmAtBegin | AlarmAtEnd)) EditAlarm();
    }

    void EditAlarm() {
        OpenAlarmDialog(owner_, d_.WorkingActivity);
        if (!Has(AlarmAtBegin | AlarmAtEnd)) SetFlag(AlarmOn, false);
        // The alarm dialog works on the record itself and may have turned the alarm on, so the box
        // is set anew.
        wsys::CheckDlgButton(dialog_, kAlarmOn, Has(AlarmOn) ? 1 : 0);
        Focus(kAlarm);
    }

    wsys::WindowHandle owner_;
    wsys::WindowHandle dialog_ = 0;
    Definition& d_;
    DayNumber newDay_;
    Status& status_;
    // The field whose text could not be read, or 0.
    int pendingInvalidField_ = 0;
    // Gathers across steps: after Next and then Cancel, committed is still true while the result
    // is 2.
    DefineOutcome outcome_;
};

}  // namespace

DefineOutcome OpenDefineDialog(wsys::WindowHandle owner, const DefinitionTarget& target,
                               Status& status) {
    Definition definition;
    // On 0 no dialog is shown and the caller gets a default outcome.
    if (BeginDefinition(definition, target, status) == 0) return {};
    DefineDialog dialog(owner, definition, target.newDay, status);
    const int result = wsys::RunDialog("DefineBox", owner, dialog);
    DefineOutcome outcome = dialog.Outcome();
    outcome.result = result == 1 ? 1 : 2;
    return outcome;
}

}  // namespace ov
