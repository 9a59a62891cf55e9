// The define and recurrence dialogs, opened by commands 19 and 20 as the user opens them.
#include <functional>

#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "resources/dialog_ids.h"
#include "shell/desktopfile.h"
#include "shell/viewstate.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/datafile/store_snapshot.h"
#include "tests/shell/views_fixture.h"
#include "tests/support/row_name.h"
#include "tests/support/store_check.h"
#include "wsys/dialog.h"
#include "wsys/paint.h"
#include "wsys/queue.h"

namespace ov::test {
namespace {

namespace def = define_box;
namespace beta = beta_box;

using Step = std::function<void(wsys::WindowHandle)>;

// Fixture that drives the dialogs with a scripted list of steps. A test prepares the store,
// selects an entry with Select or a list row with SelectInList, and calls Run, which sends the
// command and feeds the steps to whichever dialog is active. The test then reads the store and the
// data file's change flag. Selection has to come before Run, since the refine command works on
// what is selected in the current view.
class DefineTest : public ViewsTest {
  protected:
    // The change flag is cleared last, after the base set-up and the default assumptions, so that
    // a later Changed() reports only what the test itself did.
    void SetUp() override {
        ViewsTest::SetUp();
        SetDefaultAssumptions();
        DesktopDataFile().ClearChange();
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that a change the test left behind is not
        // still pending at that point.
        DesktopDataFile().ClearChange();
        ViewsTest::TearDown();
    }

    // Sends the command and runs one step at each idle moment of the dialogs it opens; a
    // dialog still open when the steps have run out is a failure.
    void Run(Command command, std::vector<Step> steps) {
        // Counts the steps already started. The idle handler holds this and `steps` by reference,
        // so it must be uninstalled before Run returns.
        std::size_t next = 0;
        wsys::SetIdleHandler([&] {
            const wsys::WindowHandle dialog = wsys::ActiveDialog();
            if (dialog == 0) return;
            // The index moves on before the step is called. A step may click a button that opens
            // another dialog, and when the handler is entered again from there it must find the
            // following step, not repeat the one still running.
            if (next < steps.size()) return steps[next++](dialog);
            ADD_FAILURE() << wsys::DialogName(dialog) << " still open";
            // Without this the dialog would stay open with nobody to answer it, and Send would not
            // come back. Ending it turns a hang into the failure reported above.
            wsys::EndDialog(dialog, 2);
        });
        Send(command);
        wsys::SetIdleHandler(nullptr);
        // Steps are left over when a dialog closed sooner than the script expected, or did not
        // open at all. The expectations inside those steps have not run, so the test must not
        // pass.
        EXPECT_EQ(next, steps.size()) << "steps left";
        // The store's consistency is checked after each command, including cancelled and failed
        // ones; an empty list means no complaints.
        EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    }

    // Types into the field and leaves it for the title field, which reads nothing.
    static void Type(wsys::WindowHandle dialog, int id, const std::string& text) {
        // The focus has to enter the field first, because the dialog reads a field when the focus
        // leaves it; setting the text alone would leave the entry unread.
        wsys::SetDlgItemFocus(dialog, id);
        wsys::SetDlgItemText(dialog, id, text);
        wsys::SetDlgItemFocus(dialog, def::kTitle);
    }
    static std::string Text(wsys::WindowHandle dialog, int id) {
        return wsys::GetDlgItemText(dialog, id);
    }
    static bool Enabled(wsys::WindowHandle dialog, int id) {
        return wsys::IsDlgItemEnabled(dialog, id);
    }
    static int Checked(wsys::WindowHandle dialog, int id) {
        return wsys::IsDlgButtonChecked(dialog, id);
    }
    static Step Click(int id) {
        // The id is captured by value, since the step runs long after Click has returned.
        return [id](wsys::WindowHandle dialog) { wsys::ClickDlgItem(dialog, id); };
    }

    // The task refined from the activities list.
    void SelectInList(Handle activity) {
        // The command must come first: it makes the list the current view, and the cursor set on
        // the next line is the one belonging to that view.
        Send(Command::ActivitiesList);
        CurrentView().ListCursor.selectedLink = FindInActivityList(activity);
    }

    // Copies the rule out while it is locked and returns the copy, so that a test can compare the
    // bytes before and after a command without holding the lock across it.
    static RuleImage RuleBytes(Handle task) {
        RuleImage image;
        const std::uint8_t* bytes = LockRule(RuleHandle(task));
        std::copy_n(bytes, kRuleSize, image.begin());
        UnlockRule(RuleHandle(task));
        return image;
    }
    static LocalRef EntryOf(Handle activity, DayNumber day) {
        return FindEntryOfActivity(activity, TermEntries(Term(day)));
    }
    // Selects the entry in the shown day, painted.
    void Select(LocalRef entry) {
        // The selection is kept with the entry's day, apart from the day the view displays, so
        // both are set. The window is then invalidated and the queue run until idle, so that
        // painting is finished before a command is sent.
        SetTermSelectedEntry(FindTerm(DayOfEntry(entry)), entry);
        CurrentView().DisplayedDay = DayOfEntry(entry);
        wsys::InvalidateWindow(main, true);
        wsys::ProcessUntilIdle();
    }
};

// Follows the time label through its three texts: optional without a begin, preferably for a
// floating begin, precisely for a fixed one. It also counts the beeps, since a refused field has
// to beep and take the focus back.
TEST_F(DefineTest, InsertingStartsFromTheDefaultsAndReadsEachFieldItLeaves) {
    Run(Command::InsertActivity,
        {[&](wsys::WindowHandle d) {
             EXPECT_EQ(Text(d, def::kDuration), ":10");
             EXPECT_EQ(Text(d, def::kEarliest), "7am");
             EXPECT_EQ(Text(d, def::kLatest), "11pm");
             EXPECT_EQ(Text(d, def::kDate), "7/20/26");
             EXPECT_EQ(Checked(d, def::kFloating), 1);
             EXPECT_EQ(Text(d, def::kTimeLabel), "(optional)");
             for (int id : {def::kStandard, def::kException, def::kCancelled, def::kPrior})
                 EXPECT_FALSE(Enabled(d, id)) << id;
             Type(d, def::kBegin, " 2:30 pm ");
             EXPECT_EQ(Text(d, def::kBegin), "2:30p") << "rewritten in the program's form";
             EXPECT_EQ(Text(d, def::kTimeLabel), "(preferably)");
         },
         Click(def::kFixed),
         [&](wsys::WindowHandle d) {
             EXPECT_EQ(Text(d, def::kTimeLabel), "(precisely)");
             EXPECT_FALSE(Enabled(d, def::kEarliest));
             EXPECT_FALSE(Enabled(d, def::kBoundsLabel));
             Type(d, def::kBegin, "");
             EXPECT_EQ(beeps, 0) << "the begin is optional";
             EXPECT_EQ(Text(d, def::kTimeLabel), "(optional)");
             // The refusal is checked in the next step, one idle moment later, when the dialog has
             // dealt with the focus change.
             Type(d, def::kDuration, "");
         },
         [&](wsys::WindowHandle d) {
             EXPECT_EQ(beeps, 1) << "a duration is not";
             EXPECT_EQ(wsys::GetDlgItemFocus(d), def::kDuration);
             wsys::ClickDlgItem(d, kOk);
         },
         [&](wsys::WindowHandle d) {
             EXPECT_EQ(beeps, 2) << "Ok refuses while the field is pending";
             EXPECT_EQ(wsys::GetDlgItemFocus(d), def::kDuration);
             wsys::SetDlgItemText(d, def::kTitle, "Dentist");
             // A valid duration has to replace the empty one before Ok can succeed. "1:15" is
             // stored as 60 + 15 = 75 minutes, and the bare "9" typed below becomes 9:00 in the
             // morning.
             Type(d, def::kDuration, "1:15");
             Type(d, def::kBegin, "9");
             wsys::ClickDlgItem(d, kOk);
         }});
    EXPECT_TRUE(DesktopDataFile().Changed());
    ASSERT_EQ(Activities(kMonday).size(), 1u);
    const std::uint8_t* record = LockRecord(Activities(kMonday)[0]);
    EXPECT_EQ(Duration(record), 75);
    EXPECT_EQ(PreferredBegin(record), At(9, 0));
    // Compared whole and not masked, so a stray alarm, highlight or completion flag would fail
    // here as well.
    EXPECT_EQ(Flags(record), FixedTime);
    UnlockRecord(Activities(kMonday)[0]);
    EXPECT_EQ(ActivityName(Activities(kMonday)[0]), "Dentist");
}

// The three choices in turn: Standard shows the recurring text greyed, Exception gives the day's
// own date to edit, Cancelled empties the field and greys its label. Cancel at the end must leave
// the change flag clear.
TEST_F(DefineTest, TheDateFieldFollowsTheInstanceChoice) {
    const Handle task = MakeTask(ActivitySpec{"Walk"}, RuleFields{});
    Select(EntryOf(task, kMonday));
    Run(Command::RefineActivity, {[&](wsys::WindowHandle d) {
                                      EXPECT_EQ(Text(d, def::kDate), "Recur'ng");
                                      EXPECT_FALSE(Enabled(d, def::kDate));
                                      EXPECT_EQ(Checked(d, def::kStandard), 1);
                                      EXPECT_EQ(Text(d, def::kInstanceDay), "Monday 7/20/26");
                                      wsys::ClickDlgItem(d, def::kException);
                                      EXPECT_EQ(Text(d, def::kDate), "7/20/26");
                                      EXPECT_TRUE(Enabled(d, def::kDate));
                                      wsys::ClickDlgItem(d, def::kCancelled);
                                      EXPECT_EQ(Text(d, def::kDate), "");
                                      EXPECT_FALSE(Enabled(d, def::kDateLabel));
                                  },
                                  Click(kCancel)});
    EXPECT_FALSE(DesktopDataFile().Changed());
}

// From the list a recurring activity opens on its first occurrence after today; Prior goes
// back as far as today, Next as far as the last day, and each step commits what it leaves.
TEST_F(DefineTest, StepsOverTheInstancesOfATaskFromTheList) {
    // A daily rule whose last day is Wednesday, kMonday + 2. With today on Monday, there are
    // exactly three instances to step over: the 20th, 21st and 22nd.
    const Handle task = MakeTask(ActivitySpec{"Walk"}, RuleFields{1, 0, 1, 0, 0, kMonday + 2});
    SelectInList(task);
    Run(Command::RefineActivity, {[&](wsys::WindowHandle d) {
                                      EXPECT_EQ(Text(d, def::kInstanceDay), "Tuesday 7/21/26");
                                      wsys::ClickDlgItem(d, def::kNext);
                                      EXPECT_EQ(Text(d, def::kInstanceDay), "Wednesday 7/22/26");
                                      wsys::ClickDlgItem(d, def::kNext);
                                      // A refused step beeps and stays where it was, so the
                                      // cancellation clicked next applies to Wednesday.
                                      EXPECT_EQ(ui.beeps, 1) << "no occurrence after the last day";
                                      wsys::ClickDlgItem(d, def::kCancelled);
                                      wsys::ClickDlgItem(d,
                                                         def::kPrior);  // commits the cancellation
                                      EXPECT_EQ(Text(d, def::kInstanceDay), "Tuesday 7/21/26");
                                      wsys::ClickDlgItem(d, def::kPrior);
                                      EXPECT_EQ(Text(d, def::kInstanceDay), "Monday 7/20/26");
                                      wsys::ClickDlgItem(d, def::kPrior);
                                      EXPECT_EQ(ui.beeps, 2) << "never before today";
                                  },
                                  Click(kCancel)});
    // Cancel discards only the instance shown at the end. Wednesday's cancellation was already
    // committed by Prior, so both the flag and the exception outlast the Cancel.
    EXPECT_TRUE(DesktopDataFile().Changed()) << "the steps stored something";
    EXPECT_NE(FindException(task, kMonday + 2), 0);
}

// A completed instance is an exception of its own; as the standard it would complete the task.
TEST_F(DefineTest, StandardIsGreyedForACompletedInstance) {
    const Handle task = MakeTask(ActivitySpec{"Walk"}, RuleFields{});
    // Tuesday's walk is completed first, then the view goes back to Monday, so that the dialog
    // opens on an ordinary instance and reaches the completed one by Next.
    Show(kTuesday);
    Select(EntryOf(task, kTuesday));
    Send(Command::MarkEventCompleted);
    Show(kMonday);
    Select(EntryOf(task, kMonday));
    Run(Command::RefineActivity, {[&](wsys::WindowHandle d) {
                                      EXPECT_TRUE(Enabled(d, def::kStandard));
                                      wsys::ClickDlgItem(d, def::kNext);
                                      EXPECT_EQ(Text(d, def::kInstanceDay), "Tuesday 7/21/26");
                                      EXPECT_FALSE(Enabled(d, def::kStandard));
                                      EXPECT_EQ(Checked(d, def::kException), 1);
                                      // A click on the greyed button must have no effect; the
                                      // choice stays on Exception.
                                      wsys::ClickDlgItem(d, def::kStandard);
                                      EXPECT_EQ(Checked(d, def::kException), 1);
                                      wsys::ClickDlgItem(d, def::kNext);
                                      EXPECT_TRUE(Enabled(d, def::kStandard));
                                  },
                                  Click(kOk)});
    // The task itself must stay open while Tuesday's own record keeps the completed flag.
    EXPECT_EQ(ActivityFlags(task) & Completed, 0);
    ASSERT_EQ(Entries(kTuesday).size(), 1u);
    EXPECT_NE(ActivityFlags(EntryActivity(Entries(kTuesday)[0])) & Completed, 0);
}

TEST_F(DefineTest, TheAlarmBoxStaysClearWhenTheAlarmDialogSetsNoAlarm) {
    Run(Command::InsertActivity, {Click(def::kAlarmOn),
                                  [](wsys::WindowHandle alarm) {
                                      EXPECT_EQ(wsys::DialogName(alarm), "AlarmSet");
                                      wsys::ClickDlgItem(alarm, 2);
                                  },
                                  [](wsys::WindowHandle d) {
                                      EXPECT_EQ(Checked(d, def::kAlarmOn), 0);
                                      EXPECT_EQ(wsys::GetDlgItemFocus(d), def::kAlarm);
                                      wsys::ClickDlgItem(d, kCancel);
                                  }});
}

// The alarm box opens the alarm dialog on the working record, "Alarm..." opens it again on
// what it set; Ok stores the alarm with the activity.
TEST_F(DefineTest, TheAlarmDialogSetsTheAlarmOfTheWorkingRecord) {
    std::string shownMinutes;
    Run(Command::InsertActivity, {[&](wsys::WindowHandle d) {
                                      wsys::SetDlgItemText(d, def::kTitle, "Call");
                                      // The two steps below answer the alarm dialogs that this
                                      // click and the one on kAlarm open. The second reads the
                                      // minutes the first one typed, which shows that the working
                                      // record holds the alarm before Ok stores it.
                                      wsys::ClickDlgItem(d, def::kAlarmOn);
                                      EXPECT_EQ(Checked(d, def::kAlarmOn), 1);
                                      wsys::ClickDlgItem(d, def::kAlarm);
                                      wsys::ClickDlgItem(d, kOk);
                                  },
                                  [](wsys::WindowHandle alarm) {
                                      wsys::TypeDlgItemText(alarm, 55, "15");
                                      wsys::ClickDlgItem(alarm, 1);
                                  },
                                  [&](wsys::WindowHandle alarm) {
                                      shownMinutes = wsys::GetDlgItemText(alarm, 55);
                                      wsys::ClickDlgItem(alarm, 59);
                                      wsys::ClickDlgItem(alarm, 1);
                                  }});
    EXPECT_EQ(shownMinutes, "15");
    ASSERT_EQ(Activities(kMonday).size(), 1u);
    const std::uint8_t* record = LockRecord(Activities(kMonday)[0]);
    EXPECT_EQ(Flags(record) & (AlarmOn | AlarmAtBegin | AlarmAtEnd),
              AlarmOn | AlarmAtBegin | AlarmAtEnd);
    EXPECT_EQ(AlarmLead(record), 15);
    UnlockRecord(Activities(kMonday)[0]);
    EXPECT_TRUE(DesktopDataFile().Changed());
}

// Refining a completed event opens the completed-event dialog, not the define dialog; what it
// commits sets the change flag.
TEST_F(DefineTest, ACompletedEventGoesToItsOwnDialog) {
    const LocalRef done = Place(ActivitySpec{"Done", At(9, 0), 30, 0, 0, Completed}, kMonday);
    Select(done);
    Run(Command::RefineActivity, {[](wsys::WindowHandle d) {
            EXPECT_EQ(wsys::DialogName(d), "ArchiveBox");
            wsys::ClickDlgItem(d, 2);
        }});
    // Checked between the two runs because nothing clears the flag in between: the first run
    // leaves by button 2 and must not set it, the second commits 45 minutes in place of 30 and
    // must.
    EXPECT_FALSE(DesktopDataFile().Changed());
    Run(Command::RefineActivity, {[](wsys::WindowHandle d) {
            wsys::TypeDlgItemText(d, 4, ":45");
            wsys::ClickDlgItem(d, 1);
        }});
    EXPECT_TRUE(DesktopDataFile().Changed());
    EXPECT_EQ(Duration(LockRecord(EntryActivity(done))), 45);
    UnlockRecord(EntryActivity(done));
}

// The list forgets its selection, and then selects the new activity (the day's selection).
TEST_F(DefineTest, InsertingFromTheListSelectsTheNewActivity) {
    const LocalRef entry = Place(ActivitySpec{"Read"}, kMonday);
    SelectInList(EntryActivity(entry));
    Run(Command::InsertActivity, {[](wsys::WindowHandle d) {
            wsys::SetDlgItemText(d, def::kTitle, "Write");
            wsys::ClickDlgItem(d, kOk);
        }});
    EXPECT_TRUE(DesktopDataFile().Changed());
    EXPECT_EQ(ActivityCount, 2);
    const LocalRef selected = CurrentView().ListCursor.selectedLink;
    // Asserted before the link is followed, since 0 means the list has no selection.
    ASSERT_NE(selected, 0);
    EXPECT_EQ(ActivityName(LinkItem(selected)), "Write");
}

// ---- The recurrence dialog ----

struct RecurrenceCase {
    const char* name;
    std::vector<Step> steps;  // in the recurrence dialog, ending with OK
    // In the order kind, weekday bits, interval, day set, first day, last day. The last day stays
    // 0 in the rows that type no ending date.
    RuleFields expected;
};

class RecurrenceTest : public DefineTest, public testing::WithParamInterface<RecurrenceCase> {};

TEST_P(RecurrenceTest, StoresWhatWasChosen) {
    // The row's own steps go between this one, which opens the recurrence dialog, and two OKs: the
    // first ends the recurrence dialog, the second the define dialog. A row without steps
    // therefore confirms the recurrence dialog as it opened.
    std::vector<Step> steps{[&](wsys::WindowHandle d) {
        wsys::SetDlgItemText(d, def::kTitle, "Walk");
        wsys::ClickDlgItem(d, def::kRecurring);
    }};
    steps.insert(steps.end(), GetParam().steps.begin(), GetParam().steps.end());
    steps.push_back(Click(kOk));
    steps.push_back(Click(kOk));
    Run(Command::InsertActivity, steps);
    // With exactly one task, the first link of the chain is the one just made.
    ASSERT_EQ(TaskCount(), 1);
    const RuleImage rule = RuleBytes(LinkItem(LinkNext(TaskChain)));
    const RuleFields& want = GetParam().expected;
    EXPECT_EQ(RuleKindOf(rule.data()), want.kind);
    EXPECT_EQ(RuleInterval(rule.data()), want.interval);
    EXPECT_EQ(RuleWeekdays(rule.data()), want.weekdays);
    EXPECT_EQ(RuleDaySet(rule.data()), want.daySet);
    EXPECT_EQ(RuleFirstDay(rule.data()), want.firstDay);
    EXPECT_EQ(RuleLastDay(rule.data()), want.lastDay);
}

// Works like Type, but leaves for the starting date, a field of the recurrence dialog, so that the
// interval is read and, if out of range, put back.
void TypeInterval(wsys::WindowHandle d, int field, const std::string& text) {
    wsys::SetDlgItemFocus(d, field);
    wsys::SetDlgItemText(d, field, text);
    wsys::SetDlgItemFocus(d, beta::kStarting);
}

const RecurrenceCase kRecurrences[] = {
    {"a new recurrence is daily from today", {}, {EveryNDays, 0, 1, 0, kMonday, 0}},
    {"every n days shows 2 and reverts what is out of range",
     {[](wsys::WindowHandle d) {
         wsys::ClickDlgItem(d, beta::kEveryDays);
         EXPECT_EQ(wsys::GetDlgItemText(d, beta::kDaysField), "2");
         // 0 and 1000 lie just outside the accepted range and "x" is no number; 999, typed below,
         // is the largest value shown to be accepted.
         for (const char* wrong : {"0", "1000", "x"}) {
             TypeInterval(d, beta::kDaysField, wrong);
             EXPECT_EQ(wsys::GetDlgItemText(d, beta::kDaysField), "2") << wrong;
         }
         TypeInterval(d, beta::kDaysField, "999");
         // August 31 is 11 days to the end of July plus 31, so kMonday + 42. The focus is still in
         // this field when OK is clicked, so OK has to read it.
         wsys::SetDlgItemText(d, beta::kEnding, "8/31/26");
         wsys::SetDlgItemFocus(d, beta::kEnding);
     }},
     {EveryNDays, 0, 999, 0, kMonday, kMonday + 42}},
    {"a blank interval is 2",
     {[](wsys::WindowHandle d) {
         wsys::ClickDlgItem(d, beta::kEveryWeeks);
         wsys::SetDlgItemText(d, beta::kWeeksField, "");
         // Box n sets bit n of the weekday byte: 1 << 3 is 0x08 here, and Monday with Friday below
         // gives 0x02 | 0x20 = 0x22.
         wsys::ClickDlgItem(d, beta::kWeekdayBox + 3);
     }},
     {Weekly, 0x08, 2, 0, kMonday, 0}},
    {"weekly on Monday and Friday",
     {[](wsys::WindowHandle d) {
         wsys::ClickDlgItem(d, beta::kWeekly);
         wsys::ClickDlgItem(d, beta::kWeekdayBox + 1);
         wsys::ClickDlgItem(d, beta::kWeekdayBox + 5);
     }},
     {Weekly, 0x22, 1, 0, kMonday, 0}},
    {"monthly on the 15th and the 31st",
     {[](wsys::WindowHandle d) {
         wsys::ClickDlgItem(d, beta::kMonthly);
         wsys::ClickDlgItem(d, beta::kByDate);
         // Dates count from bit 0, so the 15th is bit 14 and the 31st is bit 30.
         wsys::ClickDlgItem(d, beta::kGridBox + 15);
         wsys::ClickDlgItem(d, beta::kGridBox + 31);
     }},
     {Monthly, 0, 1, (1u << 14) | (1u << 30), kMonday, 0}},
    {"monthly on the first Monday and the last Friday",
     {[](wsys::WindowHandle d) {
         wsys::ClickDlgItem(d, beta::kMonthly);
         wsys::ClickDlgItem(d, beta::kByWeekday);
         EXPECT_EQ(wsys::GetDlgItemText(d, beta::kGridBox + 1), "M");
         EXPECT_EQ(wsys::GetDlgItemText(d, beta::kGridBox + 35), "Su");
         EXPECT_EQ(wsys::GetDlgItemText(d, beta::kRowLabel + 4), "last");
         // Grid rows run Monday to Sunday. Box 1, the first Monday, goes into the day set as 0x02.
         // Box 33 is the fifth of the last row (29 to 35), Friday, and the last row is kept in the
         // weekday byte instead, as 0x20.
         wsys::ClickDlgItem(d, beta::kGridBox + 1);
         wsys::ClickDlgItem(d, beta::kGridBox + 33);
     }},
     {Monthly, 0x20, 1, kByWeekdays | 0x02, kMonday, 0}},
    {"annually every 3 years",
     {[](wsys::WindowHandle d) {
         wsys::ClickDlgItem(d, beta::kEveryYears);
         TypeInterval(d, beta::kYearsField, "3");
     }},
     {Annually, 0, 3, 0, kMonday, 0}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RecurrenceTest, testing::ValuesIn(kRecurrences), NamedRow{});

// The define dialog is confirmed after the recurrence dialog was cancelled, so a choice leaking
// out of the cancelled dialog would be stored and change the bytes.
TEST_F(DefineTest, CancellingTheRecurrenceDialogKeepsTheRuleItOpenedWith) {
    const Handle task = MakeTask(ActivitySpec{"Walk"}, RuleFields{Weekly, 0x02, 1, 0, kMonday, 0});
    const RuleImage before = RuleBytes(task);
    Select(EntryOf(task, kMonday));
    Run(Command::RefineActivity, {Click(def::kRecurring),
                                  [](wsys::WindowHandle d) {
                                      wsys::ClickDlgItem(d, beta::kEveryDays);
                                      wsys::ClickDlgItem(d, kCancel);
                                  },
                                  Click(kOk)});
    EXPECT_EQ(RuleBytes(task), before);
}

// ---- Opened on a stored record and confirmed, the record stays byte for byte ----

struct RoundTrip {
    const char* name;
    RuleFields rule;  // kind 0: a one-time activity
    bool exception = false;
};

class RoundTripTest : public DefineTest, public testing::WithParamInterface<RoundTrip> {
  protected:
    // Times the entries of each day in the chain before describing the store. Taken the same way
    // before and after the command, the two texts cannot differ merely because a day had not been
    // timed yet.
    static std::string Settled() {
        for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link))
            RetimeDay(TermEntries(LinkItem(link)));
        return DescribeStore();
    }
};

TEST_P(RoundTripTest, OkThroughBothDialogsChangesNothing) {
    const RoundTrip& trip = GetParam();
    // Duration and bounds differ from the defaults of :10, 7am and 11pm, so a dialog that wrote
    // its defaults back would be noticed.
    const ActivitySpec spec{"Walk", At(7, 15), 40, At(6, 0), At(21, 0), Highlighted};
    LocalRef entry = 0;
    if (trip.rule.kind == 0) {
        entry = Place(spec, kMonday);
    } else {
        // The rule must give an occurrence on Monday, or there is no entry to open.
        entry = EntryOf(MakeTask(spec, trip.rule), kMonday);
        Status status = 0;
        // Unlike its task, or the command's end would turn it back into an occurrence.
        if (trip.exception) SetDuration(LockRecord(ConvertToException(entry, status)), 50);
        if (trip.exception) UnlockRecord(EntryActivity(entry));
    }
    Select(entry);
    const std::string before = Settled();
    std::vector<Step> steps{Click(def::kRecurring), Click(kOk), Click(kOk)};
    // A one-time activity skips the recurrence dialog, because clicking Recurring would turn it
    // into a task.
    if (trip.rule.kind == 0) steps = {Click(kOk)};
    Run(Command::RefineActivity, steps);
    EXPECT_EQ(Settled(), before);
}

// The rules begin on different days, yet each falls on Monday the 20th: two weeks after kMonday -
// 14, by bit 19 as the 20th, by bit 15 as the third Monday, or 365 days after the same date a year
// earlier.
const RoundTrip kTrips[] = {
    {"one-time", {0}},
    {"daily", {EveryNDays, 0, 1, 0, kMonday - 3, 0}},
    {"every 3 days with an end", {EveryNDays, 0x7f, 3, 0x1234, kMonday, kMonday + 60}},
    {"every 2 weeks", {Weekly, 0x0a, 2, 0, kMonday - 14, 0}},
    {"monthly by date", {Monthly, 0x41, 1, (1u << 19) | (1u << 30), kMonday - 40, 0}},
    {"every 2 months by weekday",
     {Monthly, 0x20, 2, kByWeekdays | 0x02 | (1u << 15) | (1u << 29), kMonday, 0}},
    {"annually", {Annually, 0, 1, 0, kMonday - 365, 0}},
    {"every 4 years", {Annually, 0, 4, 0, kMonday, 0}},
    {"an exception", {EveryNDays, 0, 1, 0, kMonday, 0}, true},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, RoundTripTest, testing::ValuesIn(kTrips), NamedRow{});

// ---- A commit that runs out of memory ----

TEST_F(DefineTest, AFailedCommitSetsNoChangeFlagAndShowsWhy) {
    // Fails the first allocation of the commit, then the second, and so on. Once n exceeds the
    // number the commit makes, nothing fails, the flag is set and the loop ends; the limit of 20
    // stops a commit that keeps failing.
    for (unsigned n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ASSERT_LT(n, 20u);
        // Boxes from the round before would otherwise satisfy the check for a message in this one.
        ui.boxes.clear();
        Run(Command::InsertActivity, {[n](wsys::WindowHandle d) {
                wsys::SetDlgItemText(d, def::kTitle, "Walk");
                // Armed only after the dialog is open and the title is set, so that the count
                // covers what OK allocates, and cleared before the step returns.
                FailNthAllocation(HeapKind::Either, n);
                wsys::ClickDlgItem(d, kOk);
                ClearAllocationFaults();
            }});
        if (DesktopDataFile().Changed()) break;
        EXPECT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ActivityCount, 0);
        EXPECT_EQ(wsys::ActiveDialog(), 0) << "the dialog ended";
    }
    // One activity from the round that succeeded; the failed rounds must have left none behind.
    EXPECT_EQ(ActivityCount, 1);
}

}  // namespace
}  // namespace ov::test
