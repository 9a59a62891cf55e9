/*
 * Tests the alarms from the main window's minute tick down to the arithmetic of a snooze, and the
 * dialog that sets an alarm on a record. One fixture steps a fixed clock a minute at a time,
 * scripts the message box answers in ui.answers and the snooze dialogs in a queue, and then
 * compares the texts of the boxes that came up. The idle handler is what works an open dialog, so
 * it must be installed before the call that opens one, and what it runs must end that dialog. The
 * other fixture opens the alarm dialog on a record in memory and needs no clock. An alarm's lead
 * counts minutes before the begin or the end; a negative lead puts the alarm after it.
 */
#include "shell/alarms.h"

#include <gtest/gtest.h>

#include <deque>

#include "dialogs/alarmset.h"
#include "engine/sched.h"
#include "foundation/dates.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "shell/desktopfile.h"
#include "shell/mainwnd.h"
#include "shell/viewstate.h"
#include "store/records.h"
#include "store/term.h"
#include "tests/shell/views_fixture.h"
#include "tests/support/row_name.h"
#include "wsys/dialog.h"
#include "wsys/queue.h"

namespace ov::test {
namespace {

constexpr std::uint8_t kFixed = ov::FixedTime;

// The whole text of an alarm box. Most tests compare it character for character, so the time and
// the phrase must be given as the box prints them, full stop included.
std::string AlarmText(const std::string& time, const std::string& name, const std::string& phrase) {
    return time + "\n\n" + name + "\nscheduled to " + phrase +
           "\n\nDo you want to repeat the alarm later?";
}

// Turns the alarm on with its lead and its moments. The flags are added to those the record has,
// so a fixed event stays fixed.
void SetAlarm(LocalRef entry, int lead, std::uint8_t at) {
    std::uint8_t* record = LockRecord(EntryActivity(entry));
    SetAlarmLead(record, static_cast<std::int8_t>(lead));
    SetFlags(record, static_cast<std::uint8_t>(Flags(record) | AlarmOn | at));
    UnlockRecord(EntryActivity(entry));
}

// The minutes past its first moment at which a snoozed alarm comes again, 0 when no snooze is
// pending. The value is read out before the record is unlocked.
int RepeatOf(LocalRef entry) {
    const int repeat = AlarmRepeat(LockRecord(EntryActivity(entry)));
    UnlockRecord(EntryActivity(entry));
    return repeat;
}

// Today's schedule under the minute ticks of the main window, from a chosen time of the
// morning. Every snooze dialog that opens runs the next of `snoozes`, which must end it.
class AlarmTest : public ViewsTest {
  protected:
    // The fixture of the base class comes first; the handler then stays for the whole test and
    // acts only on snooze dialogs.
    void SetUp() override {
        ViewsTest::SetUp();
        wsys::SetIdleHandler([this] { RunSnoozeStep(); });
    }

    // Jumps to the start without ticking through the minutes before it. The timer is killed and
    // armed again only after the clock has moved, so that the ticks of RunTo start from the new
    // time. Alarms are set before this call or at least before their minute is reached.
    void StartAt(int hour, int minute) {
        clock.Set(LocalTime{2026, 7, 20, hour, minute});
        MinuteRefresh(At(hour, minute));
        wsys::KillTimer(main, kMinuteTimer);
        ArmMinuteTimer(main);
    }

    // Lets the clock run to the minute, tick by tick.
    void RunTo(int hour, int minute) {
        // The clock is read anew on each pass because a snooze step may move it too. The tick of
        // the last minute is still handled: RunTo(9, 47) returns after 9:47 has been processed. A
        // minute already reached runs nothing.
        while (ReadClockMinute() < At(hour, minute)) {
            clock.Advance(60);
            wsys::ProcessUntilIdle();
        }
    }

    // An event that keeps its begin while the clock passes it, so that an alarm's minute can be
    // worked out from the numbers in the test.
    LocalRef Fixed(const std::string& title, int hour, int minute, int duration) {
        return Place({title, At(hour, minute), duration, 0, 0, kFixed}, Today);
    }

    // The texts of the alarm boxes shown, with the time the clock showed.
    std::vector<std::string> Alarms() const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : ui.boxes) {
            // Only alarm boxes ask yes or no here; other messages are left out of the comparison.
            if (box.buttons == BoxButtons::YesNo) texts.push_back(box.text);
        }
        return texts;
    }

    // Control 1 is OK and control 2 is Cancel; 55 is the field of minutes. Ok takes the minutes
    // the dialog offers, Type replaces them first.
    static void Ok(wsys::WindowHandle dialog) { wsys::ClickDlgItem(dialog, 1); }
    static std::function<void(wsys::WindowHandle)> Type(std::string minutes) {
        return [minutes](wsys::WindowHandle dialog) {
            wsys::TypeDlgItemText(dialog, 55, minutes);
            wsys::ClickDlgItem(dialog, 1);
        };
    }

    std::deque<std::function<void(wsys::WindowHandle)>> snoozes;
    std::vector<std::string> offered;  // what each snooze dialog showed at first

  private:
    void RunSnoozeStep() {
        const wsys::WindowHandle dialog = wsys::ActiveDialog();
        // The handler can be called many times while one dialog is open. The handle is noted
        // before the step runs, so a step that pumps messages itself is not started a second time
        // for its own dialog.
        if (dialog == 0 || wsys::DialogName(dialog) != "Snooze" || dialog == stepping_) return;
        stepping_ = dialog;
        // Read before the step types, so this is what the dialog itself proposed.
        offered.push_back(wsys::GetDlgItemText(dialog, 55));
        if (snoozes.empty()) {
            ADD_FAILURE() << "a snooze dialog nobody expected";
            // Cancel ends the dialog, so the test fails instead of waiting for an answer that
            // nobody gives.
            return wsys::ClickDlgItem(dialog, 2);
        }
        // Copied and removed before it runs: a step may let further ticks through, and a dialog
        // opened by one of them must find its own step at the front.
        auto step = snoozes.front();
        snoozes.pop_front();
        step(dialog);
    }

    // It is not reset when the dialog ends; the next dialog is told apart by its different handle.
    wsys::WindowHandle stepping_ = 0;  // the snooze dialog whose step runs
};

// Begin 10:00, 15 minutes before: 9:45, snoozed 5 minutes twice, then declined.
TEST_F(AlarmTest, ASnoozedAlarmReturnsAfterTheMinutesAnswered) {
    SetAlarm(Fixed("Dentist", 10, 0, 45), 15, AlarmAtBegin);
    StartAt(9, 40);
    ui.answers = {BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::No};
    // The first step accepts the 5 the dialog offers, the second types it. Running on to 10:30
    // shows that the declined alarm stays away.
    snoozes = {Ok, Type("5")};
    RunTo(10, 30);
    EXPECT_EQ(Alarms(), (std::vector<std::string>{
                            AlarmText("9:45a", "Dentist", "begin in 15 minutes."),
                            AlarmText("9:50a", "Dentist", "begin in 10 minutes."),
                            AlarmText("9:55a", "Dentist", "begin in 5 minutes."),
                        }));
    EXPECT_EQ(offered, (std::vector<std::string>{"5", "5"}));
    EXPECT_EQ(ui.beeps, 3);
    EXPECT_EQ(ui.boxes[0].caption, "Orvandel");
    EXPECT_EQ(ui.boxes[0].icon, BoxIcon::None);
    // The snooze goes into the data file with the next save; it asks for none of its own.
    EXPECT_FALSE(DesktopDataFile().Changed());
}

// 10 minutes after: the begin alarm at 11:10, the end alarm of the 11:30 end at 11:40.
TEST_F(AlarmTest, BothAlarmsOfOneActivityComeOnTheirOwnMinutes) {
    // One lead serves both moments: with -10, 11:00 gives 11:10 and 11:30 gives 11:40.
    SetAlarm(Fixed("Meeting", 11, 0, 30), -10, AlarmAtBegin | AlarmAtEnd);
    StartAt(10, 55);
    ui.answers = {BoxAnswer::No, BoxAnswer::No};
    RunTo(12, 0);
    EXPECT_EQ(Alarms(), (std::vector<std::string>{
                            AlarmText("11:10a", "Meeting", "begin 10 minutes ago."),
                            AlarmText("11:40a", "Meeting", "end 10 minutes ago."),
                        }));
}

// The kind is used twice, as the flag set on the record and as the kind of alarm the scan looks
// for, so the two sets of constants must agree in value.
struct PhraseCase {
    const char* name;
    int lead;
    int kind;
    MinuteOfDay minute;
    std::string phrase;
};

class AlarmPhraseTest : public AlarmTest, public testing::WithParamInterface<PhraseCase> {};

// An event from 10:00 to 10:30.
TEST_P(AlarmPhraseTest, SaysHowTheMinuteLiesToTheMoment) {
    const PhraseCase& row = GetParam();
    SetAlarm(Fixed("Call", 10, 0, 30), row.lead, static_cast<std::uint8_t>(row.kind));
    ui.answers = {BoxAnswer::No};
    // Scans a single minute directly, without clock or timer. The result does not count alarms:
    // the scan for the other kind below also returns 1 and shows no box.
    EXPECT_EQ(ScanAlarms(main, Today, row.minute, row.kind), 1);
    ASSERT_EQ(Alarms().size(), 1u);
    EXPECT_NE(Alarms()[0].find("\nCall\nscheduled to " + row.phrase + "\n"), std::string::npos)
        << Alarms()[0];
    // The other kind of alarm is not this activity's.
    const int other = row.kind == kBeginAlarms ? kEndAlarms : kBeginAlarms;
    EXPECT_EQ(ScanAlarms(main, Today, row.minute, other), 1);
    EXPECT_EQ(Alarms().size(), 1u);
}

// Each minute is the moment less the lead: 10:00 less 15 is 9:45, and 10:30 less -10 is 10:40. A
// lead of 0 has wording of its own, and 1 takes the singular.
const PhraseCase kPhraseCases[] = {
    {"begin, before", 15, kBeginAlarms, At(9, 45), "begin in 15 minutes."},
    {"begin, at the moment", 0, kBeginAlarms, At(10, 0), "begin now."},
    {"begin, after", -5, kBeginAlarms, At(10, 5), "begin 5 minutes ago."},
    {"end, before", 20, kEndAlarms, At(10, 10), "end in 20 minutes."},
    {"end, at the moment", 0, kEndAlarms, At(10, 30), "be ending now."},
    {"end, after", -10, kEndAlarms, At(10, 40), "end 10 minutes ago."},
    {"begin, a minute before", 1, kBeginAlarms, At(9, 59), "begin in 1 minute."},
    {"end, a minute after", -1, kEndAlarms, At(10, 31), "end 1 minute ago."},
};
INSTANTIATE_TEST_SUITE_P(Rows, AlarmPhraseTest, testing::ValuesIn(kPhraseCases), NamedRow());

// Read floats from 9:00 and slides with the clock until it is marked completed at 9:05; Write
// follows it, so its alarm, 5 minutes before its begin, comes at 9:45 instead of 9:40.
TEST_F(AlarmTest, TheAlarmOfAFloatingEventFollowsItsSlide) {
    // Neither event is fixed. Read fills 9:00 to 9:45, so Write begins at 9:45 and moves whenever
    // Read does.
    const LocalRef read = Append({"Read", At(9, 0), 45}, Today, At(9, 0));
    const LocalRef write = Append({"Write", 0, 30}, Today, At(9, 45));
    SetAlarm(write, 5, AlarmAtBegin);
    StartAt(8, 55);
    EXPECT_EQ(EntryBegin(write), At(9, 45));
    RunTo(9, 5);
    // By now Read has slid to 9:05 and Write to 9:50, which puts the alarm at 9:45. Without the
    // completion Write would keep 45 minutes ahead of the clock and its alarm 40, so the alarm
    // would not come.
    std::uint8_t* record = LockRecord(EntryActivity(read));
    SetFlags(record, Flags(record) | Completed);
    UnlockRecord(EntryActivity(read));
    ui.answers = {BoxAnswer::No};
    RunTo(10, 0);
    EXPECT_EQ(Alarms(),
              std::vector<std::string>{AlarmText("9:45a", "Write", "begin in 5 minutes.")});
}

// Snoozed to 9:50, the dentist moves to 11:00: the snooze is dropped and the alarm comes at
// the new moment, 10:45.
TEST_F(AlarmTest, ASnoozeIsDroppedWhenTheEventMovesLater) {
    const LocalRef dentist = Fixed("Dentist", 10, 0, 45);
    SetAlarm(dentist, 15, AlarmAtBegin);
    StartAt(9, 40);
    ui.answers = {BoxAnswer::Yes, BoxAnswer::No};
    snoozes = {Ok};
    RunTo(9, 47);
    EXPECT_EQ(RepeatOf(dentist), 5);
    std::uint8_t* record = LockRecord(EntryActivity(dentist));
    // The record holds the wanted begin, the day's entries the resulting times; RetimeDay carries
    // the change over to them.
    SetPreferredBegin(record, At(11, 0));
    UnlockRecord(EntryActivity(dentist));
    RetimeDay(TermEntries(FindTerm(Today)));
    // One more tick is run before the repeat is checked. Kept, the 5 minutes would bring the new
    // alarm at 10:50 instead of 10:45.
    RunTo(9, 48);
    EXPECT_EQ(RepeatOf(dentist), 0);
    RunTo(11, 0);
    EXPECT_EQ(Alarms(), (std::vector<std::string>{
                            AlarmText("9:45a", "Dentist", "begin in 15 minutes."),
                            AlarmText("10:45a", "Dentist", "begin in 15 minutes."),
                        }));
}

// The snooze dialog runs the ticks: the gym's alarm of 9:46 comes inside it, and the dentist's
// snooze counts from the answer at 9:46.
TEST_F(AlarmTest, ATickWhileTheSnoozeDialogIsOpenRaisesTheNextMinutesAlarms) {
    const LocalRef dentist = Fixed("Dentist", 10, 0, 30);
    SetAlarm(dentist, 15, AlarmAtBegin);
    SetAlarm(Fixed("Gym", 11, 0, 30), 74, AlarmAtBegin);
    StartAt(9, 40);
    // The answers go in the order of the boxes: the dentist at 9:45, the gym inside the snooze
    // dialog, the dentist again.
    ui.answers = {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::No};
    // The tick at 9:46 raises the gym's alarm, 74 minutes before 11:00, while this dialog is still
    // open. OK then counts 5 minutes from 9:46, giving 9:51 and not 9:50.
    snoozes = {[this](wsys::WindowHandle dialog) {
        clock.Advance(60);
        wsys::ProcessUntilIdle();
        Ok(dialog);
    }};
    RunTo(10, 0);
    EXPECT_EQ(Alarms(), (std::vector<std::string>{
                            AlarmText("9:45a", "Dentist", "begin in 15 minutes."),
                            AlarmText("9:46a", "Gym", "begin in 74 minutes."),
                            AlarmText("9:51a", "Dentist", "begin in 9 minutes."),
                        }));
}

TEST_F(AlarmTest, ACancelledSnoozeAndANoDoNotComeBack) {
    const LocalRef dentist = Fixed("Dentist", 10, 0, 45);
    SetAlarm(dentist, 15, AlarmAtBegin);
    StartAt(9, 40);
    ui.answers = {BoxAnswer::Yes};
    snoozes = {[](wsys::WindowHandle dialog) {
        wsys::TypeDlgItemText(dialog, 55, "12");
        wsys::ClickDlgItem(dialog, 2);
    }};
    RunTo(11, 0);
    EXPECT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(RepeatOf(dentist), 0);
    // The minutes typed before Cancel are offered the next time.
    EXPECT_EQ(CurrentView().SnoozeMinutes, 12);
}

// The alarm dialog on a working record; `step` runs on the open dialog and must end it.
class AlarmDialogTest : public ViewsTest {
  protected:
    struct Shown {
        std::string minutes;
        bool before = false;
        bool after = false;
        bool atBegin = false;
        bool atEnd = false;
    };

    Shown Open(const std::function<void(wsys::WindowHandle)>& step) {
        Shown shown;
        // The controls are read before the step changes them, so the result is the state the
        // dialog opened with, minutes as text and the four buttons as booleans.
        wsys::SetIdleHandler([&] {
            const wsys::WindowHandle dialog = wsys::ActiveDialog();
            if (dialog == 0) return;
            shown =
                Shown{wsys::GetDlgItemText(dialog, 55), wsys::IsDlgButtonChecked(dialog, 56) == 1,
                      wsys::IsDlgButtonChecked(dialog, 57) == 1,
                      wsys::IsDlgButtonChecked(dialog, 58) == 1,
                      wsys::IsDlgButtonChecked(dialog, 59) == 1};
            step(dialog);
        });
        OpenAlarmDialog(main, working);
        // The handler refers to local variables of this call and must be gone before they are.
        wsys::SetIdleHandler(nullptr);
        return shown;
    }

    int Lead() const { return AlarmLead(working.data()); }
    // Leaves out the flags that have nothing to do with alarms.
    std::uint8_t AlarmFlags() const {
        return Flags(working.data()) & (AlarmOn | AlarmAtBegin | AlarmAtEnd);
    }

    // All zero at the start of a test: no alarm, no moment chosen, a lead of 0.
    ActivityImage working{};
};

TEST_F(AlarmDialogTest, OpensOnTheBeginWhenNoMomentIsChosenAndOkTurnsTheAlarmOn) {
    SetAlarmLead(working.data(), 10);
    SetAlarmRepeat(working.data(), 7);
    const Shown shown = Open([](wsys::WindowHandle dialog) { wsys::ClickDlgItem(dialog, 1); });
    EXPECT_EQ(shown.minutes, "10");
    EXPECT_TRUE(shown.before);
    EXPECT_FALSE(shown.after);
    EXPECT_TRUE(shown.atBegin);
    EXPECT_FALSE(shown.atEnd);
    EXPECT_EQ(AlarmFlags(), AlarmOn | AlarmAtBegin);
    EXPECT_EQ(Lead(), 10);
    // OK also drops a snooze still pending from before, here 7 minutes.
    EXPECT_EQ(AlarmRepeat(working.data()), 0);
}

TEST_F(AlarmDialogTest, TheControlsSetTheMinutesTheirDirectionAndTheMoments) {
    SetAlarmLead(working.data(), -5);
    SetFlags(working.data(), AlarmAtBegin);
    // The begin is checked when the dialog opens, so the click on 59 adds the end and the one on
    // 58 takes the begin away. The field shows 5 for a lead of -5; the sign is held by the buttons
    // 56, before, and 57, after.
    const Shown shown = Open([](wsys::WindowHandle dialog) {
        wsys::TypeDlgItemText(dialog, 55, "25");
        wsys::ClickDlgItem(dialog, 59);
        wsys::ClickDlgItem(dialog, 58);
        wsys::ClickDlgItem(dialog, 1);
    });
    EXPECT_EQ(shown.minutes, "5");
    EXPECT_TRUE(shown.after);
    EXPECT_EQ(Lead(), -25);
    EXPECT_EQ(AlarmFlags(), AlarmOn | AlarmAtEnd);

    // Opens on the record as the first dialog left it, with 25 minutes after. The refused text
    // leaves the 25 in place, and only the direction changes.
    Open([](wsys::WindowHandle dialog) {
        wsys::ClickDlgItem(dialog, 56);
        wsys::TypeDlgItemText(dialog, 55, "x");
        wsys::ClickDlgItem(dialog, 1);  // back to the refused field
        wsys::ClickDlgItem(dialog, 1);
    });
    EXPECT_EQ(Lead(), 25);
}

// The lead is a signed byte: more minutes than it holds are kept as 127, and leaving the
// field shows so.
TEST_F(AlarmDialogTest, MinutesBeyondWhatTheLeadHoldsAreKeptAsTheMost) {
    std::string after;
    Open([&](wsys::WindowHandle dialog) {
        wsys::ClickDlgItem(dialog, 57);
        wsys::TypeDlgItemText(dialog, 55, "200");
        // Leaving the field is what has its text checked, so the focus moves on before the text is
        // read back.
        wsys::SetDlgItemFocus(dialog, 58);
        wsys::ProcessUntilIdle();
        after = wsys::GetDlgItemText(dialog, 55);
        wsys::ClickDlgItem(dialog, 1);  // back to the refused field
        wsys::ClickDlgItem(dialog, 1);
    });
    EXPECT_EQ(after, "127");
    EXPECT_EQ(Lead(), -127);

    // A lead of 128 minutes after, as a file may hold it, turns into 127 before.
    SetAlarmLead(working.data(), -128);
    // Turning -128 round gives 128, one more than a signed byte holds, so the choice of direction
    // has to limit the value as typing does.
    Open([](wsys::WindowHandle dialog) {
        wsys::ClickDlgItem(dialog, 56);
        wsys::ClickDlgItem(dialog, 1);
    });
    EXPECT_EQ(Lead(), 127);
}

TEST_F(AlarmDialogTest, CancelGivesTheRecordBackAsItWas) {
    SetAlarmLead(working.data(), 10);
    // Copied after the lead is set; the comparison below covers the whole record, not just the
    // alarm's fields.
    const ActivityImage before = working;
    Open([](wsys::WindowHandle dialog) {
        wsys::TypeDlgItemText(dialog, 55, "30");
        wsys::ClickDlgItem(dialog, 59);
        wsys::ClickDlgItem(dialog, 2);
    });
    EXPECT_EQ(working, before);
}

struct RepeatCase {
    const char* name;
    int base;
    int answeredAt;
    int minutes;
    int repeat;
};

class SnoozedRepeatTest : public testing::TestWithParam<RepeatCase> {};

// The repeat is the minutes from the base to the answer plus the minutes asked for, at most 127.
// It counts from the alarm's first moment, so a second snooze of 5 minutes taken at 9:50 on a 9:45
// alarm is stored as 10.
TEST_P(SnoozedRepeatTest, CountsFromTheBaseMomentWithinASignedByte) {
    EXPECT_EQ(SnoozedRepeat(GetParam().base, GetParam().answeredAt, GetParam().minutes),
              GetParam().repeat);
}

// Answered at 11:47, 122 minutes have passed and 5 more make exactly 127; at 11:50, 125 and 60
// would make 185 and are cut to 127. Declining adds 0, which leaves the minutes already passed.
// After midnight the answer's minute runs on beyond the day's end, so the difference stays
// positive: 5 and 5 make 10.
const RepeatCase kRepeatCases[] = {
    {"answered at once", At(9, 45), At(9, 45), 5, 5},
    {"answered later", At(9, 45), At(9, 47), 5, 7},
    {"declined", At(9, 45), At(9, 50), 0, 5},
    {"the last minute that fits", At(9, 45), At(11, 47), 5, 127},
    {"beyond it, the last minute that fits", At(9, 45), At(11, 50), 60, 127},
    {"declined long after", At(9, 45), At(14, 0), 0, 127},
    {"answered after midnight", At(23, 58), At(23, 58) + 5, 5, 10},
};
INSTANTIATE_TEST_SUITE_P(Rows, SnoozedRepeatTest, testing::ValuesIn(kRepeatCases), NamedRow());

}  // namespace
}  // namespace ov::test
