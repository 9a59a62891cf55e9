#include "shell/alarms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/alarmset.h"
#include "engine/sched.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/link.h"
#include "foundation/ui.h"
#include "shell/viewstate.h"
#include "store/records.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "wsys/notify.h"
#include "wsys/window.h"

namespace ov {
namespace {

constexpr int kMinutesPerDay = 1440;

struct DueAlarm {
    Handle activity = 0;
    int baseMoment = 0;
    std::string name;
    std::string phrase;  // "begin in 15 minutes."
};

// "begin in 15 minutes.", "begin now.", "end 10 minutes ago.": how the moment of the scan lies
// to the scheduled begin or end.
std::string Phrase(int kind, int minutesPast) {
    const bool begin = kind == kBeginAlarms;
    if (minutesPast == 0) return begin ? "begin now." : "be ending now.";
    const std::string verb = begin ? "begin " : "end ";
    if (minutesPast < 0) return verb + "in " + CountText(-minutesPast, "minute", "minutes") + ".";
    return verb + CountText(minutesPast, "minute", "minutes") + " ago.";
}

// Looks at one entry: an alarm due at `minute` is returned; a snooze the entry has left behind
// (its base moment is still ahead) is dropped.
std::optional<DueAlarm> CheckEntry(LocalRef entry, MinuteOfDay minute, int kind) {
    const Handle activity = EntryActivity(entry);
    std::uint8_t* record = LockRecord(activity);
    const bool armed = (Flags(record) & AlarmOn) != 0 && (Flags(record) & kind) != 0;
    const int begin = std::abs(EntryBegin(entry));
    const int moment = kind == kBeginAlarms ? begin : begin + Duration(record);
    const int base = moment - AlarmLead(record);
    const int repeat = AlarmRepeat(record);
    const Handle title = NameHandle(record);
    std::optional<DueAlarm> due;
    if (armed && base + repeat == minute) {
        due = DueAlarm{activity, base, "", Phrase(kind, minute - moment)};
    } else if (armed && repeat > 0 && minute < base) {
        SetAlarmRepeat(record, 0);
    }
    UnlockRecord(activity);
    if (due) due->name = ReadName(title);
    return due;
}

// The clock's minute after the answer, counted from the start of `day`.
int MinuteAfterAnswer(DayNumber day) {
    return ReadClockMinute() + kMinutesPerDay * (static_cast<int>(ReadToday()) - day);
}

void Raise(wsys::WindowHandle mainWindow, DayNumber day, const DueAlarm& alarm) {
    const std::string scheduled = "scheduled to " + alarm.phrase;
    MessageBoxRequest box;
    box.text = FormatTime(ReadClockMinute()) + "\n\n" + alarm.name + "\n" + scheduled +
               "\n\nDo you want to repeat the alarm later?";
    box.caption = "Orvandel";
    box.buttons = BoxButtons::YesNo;
    // The box is where the user answers; the notification and the flashing window make sure
    // it is seen when the program is minimised or on another workspace.
    const wsys::NotificationId notification = wsys::ShowDesktopNotification(alarm.name, scheduled);
    wsys::FlashWindow(mainWindow);
    UI().Beep();
    const bool repeat = UI().ShowMessageBox(box) == BoxAnswer::Yes;
    wsys::WithdrawDesktopNotification(notification);
    // The snooze is kept as minutes past the base moment in a signed byte.
    const int most =
        std::numeric_limits<std::int8_t>::max() - (MinuteAfterAnswer(day) - alarm.baseMoment);
    const int minutes =
        repeat ? OpenSnoozeDialog(mainWindow, CurrentView().SnoozeMinutes, most) : 0;

    // The box and the dialog run the minute ticks: the event may have left the day meanwhile.
    const LocalRef term = FindTerm(day);
    if (term == 0 || FindEntryOfActivity(alarm.activity, TermEntries(term)) == 0) return;
    std::uint8_t* record = LockRecord(alarm.activity);
    SetAlarmRepeat(record, SnoozedRepeat(alarm.baseMoment, MinuteAfterAnswer(day), minutes));
    UnlockRecord(alarm.activity);
}

}  // namespace

std::int8_t SnoozedRepeat(int baseMoment, int answeredAt, int minutes) {
    return static_cast<std::int8_t>(std::clamp(answeredAt + minutes - baseMoment, -128, 127));
}

int ScanAlarms(wsys::WindowHandle mainWindow, DayNumber day, MinuteOfDay minute, int kind) {
    Status status = 0;
    const LocalRef chain = DayEntryChain(day, status);
    if (chain == 0) return 0;
    // The alarms are gathered first: the boxes run the ticks, which may change the day.
    std::vector<DueAlarm> due;
    for (LocalRef entry = LinkNext(chain); entry != 0; entry = LinkNext(entry)) {
        if (std::optional<DueAlarm> alarm = CheckEntry(entry, minute, kind)) due.push_back(*alarm);
    }
    for (const DueAlarm& alarm : due)
        Raise(mainWindow, day, alarm);
    return 1;
}

}  // namespace ov
