/*
 * Lets the user edit a recurrence rule on a private copy that reaches the caller only on OK.
 * Opening fills gaps in the copy and shows it in the controls; two radio buttons per kind, plain
 * and every-n, pick the kind and the interval. Date and interval fields are stored when they lose
 * the focus, but the weekday and month boxes are read only when a kind is chosen or OK is pressed.
 * A date that cannot be read is remembered and holds OK back until it is corrected.
 */
#include "dialogs/betadefinebox.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/fields.h"
#include "foundation/text.h"
#include "foundation/today.h"
#include "resources/dialog_ids.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

using namespace beta_box;

// One kind of rule: its plain radio button (interval 1), its every-n radio button with the
// field for n and the range of n.
struct KindChoice {
    std::uint8_t kind;
    int plain;
    int every;
    int field;
    int most;
};

// The order counts: ChoiceOfKind returns the first match, so a kind byte with several bits set
// resolves to the earliest row that has one of them.
constexpr std::array<KindChoice, 4> kKinds{{
    {EveryNDays, kDaily, kEveryDays, kDaysField, 999},
    {Weekly, kWeekly, kEveryWeeks, kWeeksField, 999},
    {Monthly, kMonthly, kEveryMonths, kMonthsField, 99},
    {Annually, kAnnually, kEveryYears, kYearsField, 9},
}};

// The kind a record's kind byte names: its first bit of 1, 2, 4, 8.
const KindChoice& ChoiceOfKind(std::uint8_t kind) {
    for (const KindChoice& choice : kKinds) {
        if ((kind & choice.kind) != 0) return choice;
    }
    // A byte with none of the four bits falls back to the daily row, so callers get a valid
    // reference.
    return kKinds[0];
}

const KindChoice* ChoiceOfRadio(int radio) {
    for (const KindChoice& choice : kKinds) {
        if (radio == choice.plain || radio == choice.every) return &choice;
    }
    return nullptr;
}

const KindChoice* ChoiceOfField(int field) {
    for (const KindChoice& choice : kKinds) {
        if (field == choice.field) return &choice;
    }
    return nullptr;
}

// The month grid by weekday: box 401 + i of the first four rows (Monday first) and the bit of
// the day set for the k-th weekday w (Sunday first).
int WeekdayGridBit(int i) {
    // The row gives steps of 7, and the +1 with the modulo turns Monday first into Sunday first.
    // Box i = 0 (first Monday) gives bit 1, i = 6 (first Sunday) bit 0 and i = 15 (third Tuesday)
    // 14 + 2 = 16; for i from 0 to 27 the bits stay within 0..27.
    return 7 * (i / 7) + ((i % 7) + 1) % 7;
}

constexpr int kLastRowBox = kGridBox + 29;  // 429..435: the "last" row, Monday first
constexpr const char* kWeekdayLetters[7] = {"Su", "M", "T", "W", "H", "F", "Sa"};
constexpr const char* kRowLabels[5] = {"1st", "2nd", "3rd", "4th", "last"};

class RecurrenceDialog {
  public:
    explicit RecurrenceDialog(const RuleImage& rule) : rule_(rule) {}

    const RuleImage& Rule() const { return rule_; }

    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        dialog_ = dialog;
        // These gaps are filled before anything is shown: an interval of 0 would otherwise select
        // the every-n button with an empty field.
        if (RuleFirstDay(R()) == 0) SetRuleFirstDay(R(), Today);
        if (RuleKindOf(R()) == 0) SetRuleKind(R(), EveryNDays);
        if (RuleInterval(R()) == 0) SetRuleInterval(R(), 1);
        wsys::SetDlgItemText(dialog_, kStarting, FormatField(FieldKind::Date, RuleFirstDay(R())));
        wsys::SetDlgItemText(dialog_, kEnding, FormatField(FieldKind::Date, RuleLastDay(R())));
        for (int weekday = 0; weekday < 7; ++weekday)
            Check(kWeekdayBox + weekday, (RuleWeekdays(R()) >> weekday) & 1);
        const KindChoice& kind = ChoiceOfKind(RuleKindOf(R()));
        // The grid comes before SetEnabling, which looks at the by-weekday button to decide on the
        // boxes past the days of the month.
        if (kind.kind == Monthly) ShowMonthDays();
        ShowIntervalFields();
        const int radio = RuleInterval(R()) == 1 ? kind.plain : kind.every;
        Check(radio, true);
        SetEnabling(radio);
        wsys::SetDlgItemFocus(dialog_, radio);
        return wsys::InitialFocus::SetByDialog;
    }

    // The dialog's helpers work on the handle that Initialise kept.
    void OnCommand(wsys::WindowHandle, int id, wsys::Notify notify) {
        if (notify == wsys::Notify::KillFocus) {
            if (id == kStarting || id == kEnding) return DayFieldLeft(id);
            if (const KindChoice* choice = ChoiceOfField(id)) IntervalFieldLeft(*choice);
            return;
        }
        if (notify != wsys::Notify::Clicked) return;
        if (id == kOk) return Accept();
        if (id == kCancel) return wsys::EndDialog(dialog_, 2);
        if (ChoiceOfRadio(id) != nullptr) return ChooseKind(id);
        if (id == kByDate || id == kByWeekday) return ChooseMonthMode(id);
        // The grid's three-state boxes are two-state here: a third click would show a grey box.
        if (id > kGridBox && wsys::IsDlgButtonChecked(dialog_, id) == 2) Check(id, false);
    }

  private:
    std::uint8_t* R() { return rule_.data(); }
    bool Checked(int id) const { return wsys::IsDlgButtonChecked(dialog_, id) != 0; }
    void Check(int id, bool on) const { wsys::CheckDlgButton(dialog_, id, on ? 1 : 0); }

    // Falls back to kDaily when no button is checked, so ReadRecurrence can follow the pointer
    // from ChoiceOfRadio without a null test.
    int CheckedKindRadio() const {
        for (const KindChoice& choice : kKinds) {
            if (Checked(choice.plain)) return choice.plain;
            if (Checked(choice.every)) return choice.every;
        }
        return kDaily;
    }

    // The kByWeekdays bit tells how the day set is to be read. By weekday, bits 0 to 27 are the
    // first four rows and the "last" row comes from the weekday byte, the same byte the weekly
    // boxes use; by date, bit i is day i + 1.
    void ShowMonthDays() {
        const std::uint32_t days = RuleDaySet(R());
        if ((days & kByWeekdays) != 0) {
            for (int i = 0; i < 28; ++i)
                Check(kGridBox + 1 + i, (days >> WeekdayGridBit(i)) & 1);
            for (int i = 0; i < 7; ++i)
                Check(kLastRowBox + i, (RuleWeekdays(R()) >> ((i + 1) % 7)) & 1);
            Check(kByWeekday, true);
            ShowWeekdayGrid();
        } else {
            for (int i = 0; i < kDayBoxes; ++i)
                Check(kGridBox + 1 + i, (days >> i) & 1);
            Check(kByDate, true);
            ShowDateGrid();
        }
    }

    // Only the captions change here; the check marks stay on their boxes and take on the meaning
    // of the mode shown.
    void ShowDateGrid() const {
        for (int row = 0; row < 5; ++row)
            wsys::SetDlgItemText(dialog_, kRowLabel + row, "");
        for (int v = 1; v <= kGridBoxes; ++v) {
            const std::string text = v > kDayBoxes ? "" : std::to_string(v) + (v < 10 ? " " : "");
            wsys::SetDlgItemText(dialog_, kGridBox + v, text);
        }
    }

    void ShowWeekdayGrid() const {
        for (int row = 0; row < 5; ++row)
            wsys::SetDlgItemText(dialog_, kRowLabel + row, kRowLabels[row]);
        for (int v = 1; v <= kGridBoxes; ++v)
            wsys::SetDlgItemText(dialog_, kGridBox + v, kWeekdayLetters[v % 7]);
    }

    // The interval shows in the field of the chosen kind when it is above 1.
    void ShowIntervalFields() const {
        const KindChoice& current = ChoiceOfKind(RuleKindOf(rule_.data()));
        const int interval = RuleInterval(rule_.data());
        for (const KindChoice& choice : kKinds) {
            const bool shown = &choice == &current && interval > 1;
            wsys::SetDlgItemText(dialog_, choice.field, shown ? std::to_string(interval) : "");
        }
    }

    // Goes by the button passed in, not by the record, because ChooseKind calls it before the new
    // kind is stored.
    void SetEnabling(int radio) const {
        for (const KindChoice& choice : kKinds)
            wsys::EnableDlgItem(dialog_, choice.field, radio == choice.every);
        const bool weekly = radio == kWeekly || radio == kEveryWeeks;
        for (int weekday = 0; weekday < 7; ++weekday) {
            wsys::EnableDlgItem(dialog_, kSundayHeading + weekday, weekly);
            wsys::EnableDlgItem(dialog_, kWeekdayBox + weekday, weekly);
        }
        const bool monthly = radio == kMonthly || radio == kEveryMonths;
        wsys::EnableDlgItem(dialog_, kByDate, monthly);
        wsys::EnableDlgItem(dialog_, kByWeekday, monthly);
        for (int v = 1; v <= kGridBoxes; ++v) {
            const bool byWeekdayOnly = v > kDayBoxes;
            wsys::EnableDlgItem(dialog_, kGridBox + v,
                                monthly && (!byWeekdayOnly || Checked(kByWeekday)));
        }
    }

    void ChooseKind(int radio) {
        const KindChoice& choice = *ChoiceOfRadio(radio);
        // An interval already above 1 is carried over to the new kind: every 3 weeks becomes every
        // 3 months. From 1 it goes to 2, the least that differs from the plain button.
        if (radio == choice.plain) {
            SetRuleInterval(R(), 1);
        } else if (RuleInterval(R()) < 2) {
            SetRuleInterval(R(), 2);
        }
        SetEnabling(radio);
        // The steps depend on each other: ShowIntervalFields picks the field by the stored kind,
        // and ReadRecurrence takes the interval back from that field.
        SetRuleKind(R(), choice.kind);
        ShowIntervalFields();
        ReadRecurrence();
    }

    // The record is not touched; the chosen mode is stored by the next ReadRecurrence.
    void ChooseMonthMode(int radio) {
        SetEnabling(CheckedKindRadio());
        if (radio == kByDate) {
            ShowDateGrid();
        } else {
            ShowWeekdayGrid();
        }
    }

    // A number in the field's range becomes the interval; anything else reverts, and the
    // dialog says so.
    void IntervalFieldLeft(const KindChoice& choice) {
        const std::string text = TrimBlanks(wsys::GetDlgItemText(dialog_, choice.field));
        // A blank field is no error: it gets no hint, and ShowIntervalFields puts the current
        // interval back. ReadInterval leaves the interval alone on failure, so the hint can quote
        // it.
        if (ReadInterval(choice) || text.empty()) {
            wsys::SetDlgItemHint(dialog_, choice.field, "");
        } else {
            wsys::SetDlgItemHint(dialog_, choice.field,
                                 "\"" + text + "\" is not a number from 1 to " +
                                     std::to_string(choice.most) + ": the interval stays " +
                                     std::to_string(RuleInterval(R())) + ".");
        }
        ShowIntervalFields();
    }

    bool ReadInterval(const KindChoice& choice) {
        const std::string text = TrimBlanks(wsys::GetDlgItemText(dialog_, choice.field));
        int number = 0;
        // The whole text must be one number: a blank or an overflow sets the error, and "3x" stops
        // short of the end. "-3" parses but fails the range test.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc{} || end != text.data() + text.size()) return false;
        if (number < 1 || number > choice.most) return false;
        SetRuleInterval(R(), static_cast<std::uint16_t>(number));
        SetRuleKind(R(), static_cast<std::uint8_t>(RuleKindOf(R()) | choice.kind));
        return true;
    }

    void DayFieldLeft(int id) {
        const std::optional<int> day = ReadField(dialog_, id, FieldKind::Date, true);
        if (!day) {
            pendingInvalidField_ = id;
            return;
        }
        pendingInvalidField_ = 0;
        const auto value = static_cast<DayNumber>(*day);
        if (id == kStarting) {
            SetRuleFirstDay(R(), value);
        } else {
            SetRuleLastDay(R(), value);
        }
    }

    // The controls into the record.
    void ReadRecurrence() {
        const int radio = CheckedKindRadio();
        const KindChoice& choice = *ChoiceOfRadio(radio);
        // 0 stands for "not read": ReadInterval stores nothing on failure, and the last line then
        // sets 2. An interval of 200 days carried over to months exceeds 99 and so ends as 2.
        SetRuleInterval(R(), 0);
        if (radio == choice.plain) {
            SetRuleInterval(R(), 1);
        } else {
            ReadInterval(choice);
        }
        // Only the chosen kind's boxes are read, because the weekly weekdays and the monthly last
        // row share one byte and would overwrite each other.
        if (choice.kind == Weekly) ReadWeekdays();
        if (choice.kind == Monthly) ReadMonthDays();
        if (RuleInterval(R()) == 0) SetRuleInterval(R(), 2);
    }

    void ReadWeekdays() {
        std::uint8_t weekdays = 0;
        for (int weekday = 0; weekday < 7; ++weekday) {
            if (Checked(kWeekdayBox + weekday))
                weekdays = static_cast<std::uint8_t>(weekdays | (1 << weekday));
        }
        SetRuleWeekdays(R(), weekdays);
    }

    void ReadMonthDays() {
        // Starts from the stored set, so bits that the loop of the current mode does not cover are
        // kept.
        std::uint32_t days = RuleDaySet(R());
        if (Checked(kByWeekday)) {
            days |= kByWeekdays;
            for (int i = 0; i < 28; ++i)
                days = WithBit(days, WeekdayGridBit(i), Checked(kGridBox + 1 + i));
            std::uint32_t last = RuleWeekdays(R());
            for (int i = 0; i < 7; ++i)
                last = WithBit(last, (i + 1) % 7, Checked(kLastRowBox + i));
            SetRuleWeekdays(R(), static_cast<std::uint8_t>(last));
        } else {
            days &= ~kByWeekdays;
            for (int i = 0; i < kDayBoxes; ++i)
                days = WithBit(days, i, Checked(kGridBox + 1 + i));
        }
        SetRuleDaySet(R(), days);
    }

    static std::uint32_t WithBit(std::uint32_t bits, int bit, bool on) {
        const std::uint32_t mask = std::uint32_t{1} << bit;
        return on ? bits | mask : bits & ~mask;
    }

    void Accept() {
        // Taking the focus makes the field being edited lose it, so DayFieldLeft or
        // IntervalFieldLeft runs before the test below; without this, OK by keyboard could close
        // on text not yet read.
        if (wsys::GetDlgItemFocus(dialog_) != kOk) wsys::SetDlgItemFocus(dialog_, kOk);
        if (pendingInvalidField_ != 0) {
            wsys::MessageBeep();
            return;
        }
        // Clicks on the weekday and grid boxes store nothing, so their state has to be collected
        // here.
        ReadRecurrence();
        wsys::EndDialog(dialog_, 1);
    }

    wsys::WindowHandle dialog_ = 0;
    RuleImage rule_;
    // The date field whose text could not be read, or 0; an interval field never sets it, as it
    // reverts instead.
    int pendingInvalidField_ = 0;
};

}  // namespace

int OpenRecurrenceDialog(wsys::WindowHandle owner, RuleImage& rule) {
    RecurrenceDialog dialog(rule);
    const int result = wsys::RunDialog("BetaDefineBox", owner, dialog);
    if (result != 1) return 2;
    rule = dialog.Rule();
    return 1;
}

}  // namespace ov
