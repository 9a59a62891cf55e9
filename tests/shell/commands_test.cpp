/*
 * Sends the shell's editing commands to a main window running in the test process and checks three
 * results together: the events stored for each day, the rows the schedule windows draw, and the
 * data file's changed mark. A test builds its store with a recurring task or single events, shows
 * a day, sends a command and scripts the answers to any message box or dialog beforehand. The
 * selected entry of the displayed day is what the day commands act on, so selection and display
 * have to be set up before the command is sent. Table-driven cases cover moving and deleting, and
 * a last sweep repeats some commands with one allocation failing at a time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/util.h"
#include "shell/desktopfile.h"
#include "shell/viewstate.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/shell/views_fixture.h"
#include "tests/support/row_name.h"
#include "tests/support/store_check.h"
#include "tests/support/store_summary.h"
#include "wsys/dialog.h"
#include "wsys/queue.h"

namespace ov::test {
namespace {

// A floating half hour that may lie between 7:00 and 20:00. On an otherwise empty day it is placed
// at 7:00; with another Walk already there it lands at 7:30.
const ActivitySpec kWalk{"Walk", 0, 30, At(7, 0), At(20, 0)};
// Gives the task an occurrence on Monday and on each later day the tests look at, so a change to
// one day can be compared with its untouched neighbour.
const RuleFields kDaily{1, 0, 1, 0, kMonday, 0};

// Shared helpers for the command tests. Entries are passed about as LocalRef and stay valid while
// an event changes days or turns into an exception, which is why tests can compare them after a
// command.
class CommandsTest : public ViewsTest {
  protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // Comes after the base set-up, so that a later Changed() answers for the test's own
        // commands and not for preparing the fixture.
        DesktopDataFile().ClearChange();
    }

    // The titles of a day's events in order; an exception is marked.
    static std::vector<std::string> Titles(DayNumber day) {
        std::vector<std::string> titles;
        for (LocalRef entry : Entries(day)) {
            const Handle activity = EntryActivity(entry);
            // The mark is read from the activity the entry points to: a plain occurrence points to
            // the shared task, an exception to a record of its own.
            const bool exception = (ActivityFlags(activity) & Exception) != 0;
            titles.push_back(ActivityName(activity) + (exception ? " (exception)" : ""));
        }
        return titles;
    }
    static void Select(LocalRef entry) {
        // The selection is kept per day, and the day's term is reached from the entry through the
        // head of its chain. The entry must therefore already be linked into a day.
        SetTermSelectedEntry(LinkItem(FindChainHead(entry)), entry);
    }
    // Runs `step` once on the dialog the command opens.
    void SendWithDialogOnce(Command command, const std::function<void(wsys::WindowHandle)>& step) {
        bool done = false;
        SendWithDialog(command, [&](wsys::WindowHandle dialog) {
            // The flag is set before the step runs, so a further call is ignored even if it
            // arrives while the step is still clicking in the dialog.
            if (!std::exchange(done, true)) step(dialog);
        });
    }
    // Looks the entry up by task and day; the status is dropped, so callers depend on the
    // occurrence existing.
    static LocalRef OccurrenceOn(Handle task, DayNumber day) {
        Status status = 0;
        return FindOccurrenceEntry(task, day, status);
    }
    // Monday's occurrence of the task made an exception that differs from it (45 minutes).
    static LocalRef ChangedOccurrence(Handle task) {
        // The length has to differ from the task's 30 minutes: an exception equal to its task
        // becomes a plain occurrence again once it is selected. The entry returned is the same one
        // as before the conversion, now pointing to the exception.
        Status status = 0;
        const LocalRef entry = OccurrenceOn(task, kMonday);
        const Handle exception = ConvertToException(entry, status);
        SetDuration(LockRecord(exception), 45);
        UnlockRecord(exception);
        return entry;
    }
    std::vector<std::string> BoxCaptions() const {
        std::vector<std::string> captions;
        // Captions come in the order the boxes appeared, so a comparison also checks the order of
        // the questions.
        for (const MessageBoxRequest& box : ui.boxes)
            captions.push_back(box.caption);
        return captions;
    }
};

// ---- Juggling ----

struct JuggleCase {
    const char* name;
    Command command;
    // Signed distance from the displayed day to the target day.
    int days;
};

const JuggleCase kJuggleCases[] = {
    {"next schedule", Command::MoveEventNextSchedule, 1},
    {"prior schedule", Command::MoveEventPriorSchedule, -1},
    {"next week", Command::MoveEventNextWeek, 7},
    {"prior week", Command::MoveEventPriorWeek, -7},
};

class JuggleTest : public CommandsTest, public testing::WithParamInterface<JuggleCase> {};

// The event keeps its constraints and is placed anew by the placement rules; the target day
// is shown with it selected.
TEST_P(JuggleTest, TheEventAndTheDisplayedDayMoveTogether) {
    // Two weeks on from Monday leaves room for the longest step back: a move of -7 still lands on
    // kMonday + 7.
    const DayNumber from = kMonday + 14;
    const auto to = static_cast<DayNumber>(from + GetParam().days);
    // The fixed meeting fills 9:00 to 10:00 on the target day only. Call starts at 9:00 on its own
    // day but has to give way after the move and is placed at 10:00.
    Add(to, Fixed("Meeting", At(9, 0), 60));
    const LocalRef call = Add(from, ActivitySpec{"Call", 0, 30, At(9, 0), At(20, 0)});
    Show(from);
    Send(GetParam().command);
    EXPECT_EQ(CurrentView().DisplayedDay, to);
    EXPECT_EQ(CurrentView().DaySet.slots[0].day, to);
    EXPECT_EQ(Titles(from), std::vector<std::string>{});
    // The entry itself is moved and not replaced by a new one, so the old reference must turn up
    // as the target day's selection.
    EXPECT_EQ(TermSelectedEntry(Term(to)), call);
    // In these row texts an underlined time marks a fixed event, an underlined title a highlighted
    // one, and inverted the selected one.
    EXPECT_EQ(EntryRows(), (std::vector<std::string>{" 9:00a[underline] | Meeting (1:00)",
                                                     "10:00a | Call (:30)[inverted]"}));
    EXPECT_TRUE(DesktopDataFile().Changed());
}

INSTANTIATE_TEST_SUITE_P(Commands, JuggleTest, testing::ValuesIn(kJuggleCases), NamedRow());

// The occurrence that leaves its day is kept from coming back there by the exception it
// becomes; juggled back, it is a plain occurrence again.
TEST_F(CommandsTest, AJuggledOccurrenceBecomesAnExceptionBesideTheNextDaysOwn) {
    const Handle task = MakeTask(kWalk, kDaily);
    Show(kTuesday);
    const LocalRef walk = OccurrenceOn(task, kTuesday);
    Send(Command::MoveEventNextSchedule);
    EXPECT_EQ(Titles(kTuesday), std::vector<std::string>{});
    EXPECT_EQ(Titles(kTuesday + 1), (std::vector<std::string>{"Walk", "Walk (exception)"}));
    // The exception is found under the day the occurrence came from, Tuesday, while its extra link
    // leads to the entry now standing on Wednesday. That record is what keeps Tuesday empty.
    EXPECT_EQ(LinkExtra(FindException(task, kTuesday)), walk);
    // Wednesday's own Walk holds 7:00 to 7:30, so the arriving one takes the next free half hour.
    EXPECT_EQ(EntryRows(), (std::vector<std::string>{" 7:00a | Walk -r (:30)",
                                                     " 7:30a | Walk -rx (:30)[inverted]"}));

    // Cleared between the two moves, so the last check shows that the way back marks the file as
    // well.
    DesktopDataFile().ClearChange();
    Send(Command::MoveEventPriorSchedule);
    // The entry points to the shared task again and the exception is gone, so nothing is left that
    // would hide or double Tuesday's Walk.
    EXPECT_EQ(EntryActivity(walk), task);
    EXPECT_EQ(FindException(task, kTuesday), 0);
    EXPECT_EQ(EntryRows(), std::vector<std::string>{" 7:00a | Walk -r (:30)[inverted]"});
    EXPECT_TRUE(DesktopDataFile().Changed());
}

TEST_F(CommandsTest, JugglingFollowsTheWindowsOfTheMultipleAndWeekViews) {
    // The first three moves take Gym from Monday to Thursday. The selection steps from window 0 to
    // 1 and then 2; the third move finds no further window, so the index stays at 2 and the set of
    // days shifts to put Thursday there.
    const LocalRef gym = Add(kMonday, Fixed("Gym", At(18, 0), 60));
    Send(Command::ThreeSchedules);
    Send(Command::MoveEventNextSchedule);
    EXPECT_EQ(CurrentView().SelectedScheduleIndex, 1);
    EXPECT_EQ(CurrentView().DisplayedDay, kTuesday);
    Send(Command::MoveEventNextSchedule);
    Send(Command::MoveEventNextSchedule);
    EXPECT_EQ(CurrentView().SelectedScheduleIndex, 2);
    EXPECT_EQ(CurrentView().DaySet.slots[2].day, kMonday + 3);
    EXPECT_EQ(TermSelectedEntry(Term(kMonday + 3)), gym);

    // The week view of Monday and Tuesday: past its last window the set steps a weekday on.
    Show(kMonday + 3);
    // The dialog is accepted as it opens. From Thursday the first move reaches Friday; the second
    // shifts the set to begin on Friday and lands on Monday, leaving out the weekend.
    SendWithDialogOnce(Command::WeekAtAGlance,
                       [](wsys::WindowHandle d) { wsys::ClickDlgItem(d, 1); });
    Send(Command::MoveEventNextSchedule);
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday + 4);
    Send(Command::MoveEventNextSchedule);
    EXPECT_EQ(CurrentView().WeekSet.slots[0].day, kMonday + 4);
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday + 7) << "Friday, then Monday";
    EXPECT_EQ(TermSelectedEntry(Term(kMonday + 7)), gym);
}

// Without an event the displayed day moves all the same; at the limits nothing happens.
TEST_F(CommandsTest, JugglingKeepsToTheDayLimits) {
    struct Case {
        Command command;
        DayNumber from;
        DayNumber to;
    };
    // A single-day step may reach the limits 2299 and kLastDay themselves, while a week's step
    // must stay inside them: from 2307 it goes to 2300, but from 2306, where it would land exactly
    // on 2299, it does not move.
    const Case cases[] = {
        {Command::MoveEventNextSchedule, kLastDay - 1, kLastDay},
        {Command::MoveEventNextSchedule, kLastDay, kLastDay},
        {Command::MoveEventPriorSchedule, 2300, 2299},
        {Command::MoveEventPriorSchedule, 2299, 2299},
        {Command::MoveEventPriorWeek, 2307, 2300},
        {Command::MoveEventPriorWeek, 2306, 2306},
        {Command::MoveEventNextWeek, kLastDay - 8, kLastDay - 1},
        {Command::MoveEventNextWeek, kLastDay - 7, kLastDay - 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CommandName(c.command) << " from " << c.from);
        Show(c.from);
        Send(c.command);
        EXPECT_EQ(CurrentView().DisplayedDay, c.to);
        EXPECT_EQ(beeps, 0);
        // Changing the displayed day alone is not a change to the data, so even the steps that
        // succeed leave the file unmarked.
        EXPECT_FALSE(DesktopDataFile().Changed());
    }
}

// ---- Fix time, highlight, completed ----

TEST_F(CommandsTest, FixTimeFixesAFloatingEventWhereItIsAndFreesItAgain) {
    // Occupies 9:00 to 10:15, which pushes the floating call to 10:15, a time that is neither its
    // earliest bound nor stored in it beforehand.
    Add(kTuesday, Fixed("Before", At(9, 0), 75));
    const LocalRef call = Add(kTuesday, ActivitySpec{"Call", 0, 30, At(9, 0), At(20, 0)});
    Select(call);
    Show(kTuesday);
    Send(Command::FixEventTime);
    EXPECT_EQ(EntryRows().back(), "10:15a[underline] | Call (:30)[inverted]");
    EXPECT_TRUE(DesktopDataFile().Changed());
    Send(Command::FixEventTime);
    EXPECT_EQ(EntryRows().back(), "10:15a | Call (:30)[inverted]");
    // Freeing the event keeps the time it was fixed at as its preferred begin, so it stays at
    // 10:15 instead of losing its place.
    EXPECT_EQ(PreferredBegin(LockRecord(EntryActivity(call))), At(10, 15));
    UnlockRecord(EntryActivity(call));
}

TEST_F(CommandsTest, HighlightingAnOccurrenceShowsEveryOccurrenceHighlighted) {
    MakeTask(kWalk, kDaily);
    Show(kTuesday);
    Send(Command::TwoSchedules);
    Send(Command::HighlightActivity);
    // Plain occurrences share the task's record, so the highlight set from Tuesday shows on
    // Wednesday too, and the title keeps "-r" because no exception is made.
    EXPECT_EQ(EntryRows(0),
              std::vector<std::string>{" 7:00a | Walk -r (:30)[underline][inverted]"});
    EXPECT_EQ(EntryRows(1), std::vector<std::string>{" 7:00a | Walk -r (:30)[underline]"});
    EXPECT_TRUE(DesktopDataFile().Changed());
}

TEST_F(CommandsTest, CompletingAnOccurrenceMarksThatDayOnlyAndSpaceAgainRevertsIt) {
    const Handle task = MakeTask(kWalk, kDaily);
    Show(kTuesday);
    Send(Command::TwoSchedules);
    Send(Command::MarkEventCompleted);
    // Completion belongs to one day, so this occurrence becomes an exception ("-rx") while the
    // next day's row stays as it was. Reverting it must remove the exception as well as the
    // strike-through.
    EXPECT_EQ(EntryRows(0), std::vector<std::string>{" 7:00a  | Walk -rx (:30)[strike][inverted]"});
    EXPECT_EQ(EntryRows(1), std::vector<std::string>{" 7:00a | Walk -r (:30)"});
    EXPECT_TRUE(DesktopDataFile().Changed());
    Send(Command::MarkEventCompleted);
    EXPECT_EQ(EntryRows(0), std::vector<std::string>{" 7:00a | Walk -r (:30)[inverted]"});
    EXPECT_EQ(FindException(task, kTuesday), 0);
}

// The task comes to equal its exception; selecting the exception makes it a plain occurrence,
// on the screen at once and in the next save.
TEST_F(CommandsTest, AnExceptionRevertedBySelectionShowsAsAnOccurrenceAndIsSaved) {
    const Handle task = MakeTask(kWalk, kDaily);
    const LocalRef walk = ChangedOccurrence(task);
    // The task now lasts 45 minutes like its exception, so the two no longer differ. Nothing is
    // reverted yet; that waits until the entry is selected.
    SetDuration(LockRecord(task), 45);
    UnlockRecord(task);
    // Lunch is selected first so that going to the prior event is what selects Walk.
    Select(Add(kMonday, Fixed("Lunch", At(12, 30), 60)));
    Show(kMonday);
    Send(Command::PriorEvent);
    EXPECT_EQ(EntryActivity(walk), task);
    EXPECT_EQ(EntryRows().front(), "12:00p | > | Walk -r (:45)[inverted]");
    // The command only moves the selection, yet the revert it causes alters the store and has to
    // mark the file.
    EXPECT_TRUE(DesktopDataFile().Changed());
}

TEST_F(CommandsTest, TheListViewIgnoresTheDayCommands) {
    MakeTask(kWalk, kDaily);
    Add(kMonday, Fixed("Lunch", At(12, 30), 60));
    Show(kMonday);
    Send(Command::ActivitiesList);
    // Taken after the switch to the list, so the comparison covers the day commands alone.
    const std::string before = StoreSummary();
    for (Command command :
         {Command::MarkEventCompleted, Command::FixEventTime, Command::HighlightActivity,
          Command::MoveEventNextSchedule, Command::MoveEventPriorSchedule,
          Command::MoveEventPriorWeek, Command::MoveEventNextWeek, Command::NextDay})
        Send(command);
    EXPECT_EQ(StoreSummary(), before);
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday);
    EXPECT_FALSE(DesktopDataFile().Changed());
}

// ---- Delete ----

enum class Selected { OneTime, Occurrence, Exception };

// One run of the delete command: what is selected, the scripted replies, and what is left on both
// days.
struct DeleteCase {
    const char* name;
    Selected selected;
    // Used up in order, one for each question. A No to the first question ends the command, so
    // those cases hold a single answer.
    std::vector<BoxAnswer> answers;
    std::vector<std::string> captions;  // the questions asked
    std::vector<std::string> monday;
    std::vector<std::string> tuesday;
    // False where the user backs out, at either question: an abandoned delete must not cause a
    // save.
    bool changed;
};

// For a recurring activity the second question decides the reach: Yes removes Walk from both days,
// No from Monday only, and Cancel from neither, although the first question was answered Yes.
const DeleteCase kDeleteCases[] = {
    {"one-time, yes", Selected::OneTime, {BoxAnswer::Yes}, {"DELETE"}, {"Walk"}, {"Walk"}, true},
    {"one-time, no",
     Selected::OneTime,
     {BoxAnswer::No},
     {"DELETE"},
     {"Walk", "Lunch"},
     {"Walk"},
     false},
    {"occurrence, no to all cancels that day only",
     Selected::Occurrence,
     {BoxAnswer::Yes, BoxAnswer::No},
     {"DELETE", "DELETE ALL OCCURRENCES"},
     {"Lunch"},
     {"Walk"},
     true},
    {"occurrence, cancel",
     Selected::Occurrence,
     {BoxAnswer::Yes, BoxAnswer::Cancel},
     {"DELETE", "DELETE ALL OCCURRENCES"},
     {"Walk", "Lunch"},
     {"Walk"},
     false},
    {"occurrence, all",
     Selected::Occurrence,
     {BoxAnswer::Yes, BoxAnswer::Yes},
     {"DELETE", "DELETE ALL OCCURRENCES"},
     {"Lunch"},
     {},
     true},
    {"occurrence, no",
     Selected::Occurrence,
     {BoxAnswer::No},
     {"DELETE"},
     {"Walk", "Lunch"},
     {"Walk"},
     false},
    {"exception, no to all",
     Selected::Exception,
     {BoxAnswer::Yes, BoxAnswer::No},
     {"DELETE", "DELETE ALL OCCURRENCES"},
     {"Lunch"},
     {"Walk"},
     true},
    {"exception, all",
     Selected::Exception,
     {BoxAnswer::Yes, BoxAnswer::Yes},
     {"DELETE", "DELETE ALL OCCURRENCES"},
     {"Lunch"},
     {},
     true},
};

class DeleteTest : public CommandsTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, AsksAndDeletesWhatTheAnswersSay) {
    const DeleteCase& c = GetParam();
    const Handle task = MakeTask(kWalk, kDaily);
    const LocalRef lunch = Add(kMonday, Fixed("Lunch", At(12, 30), 60));
    Send(Command::TwoSchedules);
    // An occurrence case needs no step of its own: Walk at 7:00 is Monday's first event and is the
    // one the command acts on. The exception case converts that same entry, so the selection still
    // holds.
    if (c.selected == Selected::OneTime) Select(lunch);
    if (c.selected == Selected::Exception) ChangedOccurrence(task);
    ui.answers.assign(c.answers.begin(), c.answers.end());
    Send(Command::DeleteActivity);

    EXPECT_EQ(BoxCaptions(), c.captions);
    const std::string name = c.selected == Selected::OneTime ? "Lunch" : "Walk";
    // The checked access makes a missing question fail the test with an exception instead of
    // reading past the end.
    EXPECT_EQ(ui.boxes.at(0).text, "Do you want to delete\n\n" + name + " ?");
    EXPECT_EQ(ui.boxes[0].buttons, BoxButtons::YesNo);
    if (ui.boxes.size() > 1) {
        EXPECT_EQ(ui.boxes[1].text,
                  "Walk is a recurring activity.\n\nDo you want to delete all occurrences?");
        EXPECT_EQ(ui.boxes[1].buttons, BoxButtons::YesNoCancel);
    }
    for (const MessageBoxRequest& box : ui.boxes) {
        EXPECT_EQ(box.icon, BoxIcon::Question);
        // The second button is No in both the two-button and the three-button box.
        EXPECT_EQ(box.defaultButton, 2) << "No is the default";
    }
    EXPECT_EQ(Titles(kMonday), c.monday);
    EXPECT_EQ(Titles(kTuesday), c.tuesday);
    EXPECT_EQ(DesktopDataFile().Changed(), c.changed);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteTest, testing::ValuesIn(kDeleteCases), NamedRow());

TEST_F(CommandsTest, TheListDeletesWithAQuestionForEachKind) {
    const Handle task = MakeTask(kWalk, kDaily);
    const LocalRef lunch = Add(kMonday, Fixed("Lunch", At(12, 30), 60));
    const LocalRef changed = ChangedOccurrence(task);
    Show(kMonday);
    Send(Command::ActivitiesList);
    struct Step {
        Handle activity;
        BoxAnswer answer;
        std::string caption;
        std::string text;
        int activities;  // left in the list
    };
    const std::string walkOnMonday = "Walk on " + FormatLongDate(kMonday) + "?";
    // The steps share one store and depend on their order. The list starts with Lunch, the Walk
    // task and its exception: the No leaves all 3, then each Yes takes one away, down to 0. The
    // exception goes before its task so that its own question can be seen.
    const Step steps[] = {
        {EntryActivity(lunch), BoxAnswer::No, "DELETE ACTIVITY", "Do you want to delete\n\nLunch ?",
         3},
        {EntryActivity(lunch), BoxAnswer::Yes, "DELETE ACTIVITY",
         "Do you want to delete\n\nLunch ?", 2},
        {EntryActivity(changed), BoxAnswer::Yes, "DELETE RECURRING EXCEPTION",
         "Do you want to delete\n\n" + walkOnMonday, 1},
        {task, BoxAnswer::Yes, "DELETE RECURRING ACTIVITY",
         "Walk is a recurring activity.\n\nDo you want to delete all occurrences?", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.caption);
        ui.boxes.clear();
        ui.answers = {step.answer};
        // Cleared for each step, so the mark reports this step's answer and not an earlier
        // deletion.
        DesktopDataFile().ClearChange();
        const LocalRef link = FindInActivityList(step.activity);
        // Read before the command, since the link is no longer in the list once its activity is
        // deleted.
        const LocalRef previous = LinkPrevious(link);
        CurrentView().ListCursor.selectedLink = link;
        Send(Command::DeleteActivity);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, step.caption);
        EXPECT_EQ(ui.boxes[0].text, step.text);
        EXPECT_EQ(ui.boxes[0].buttons, BoxButtons::YesNo);
        EXPECT_EQ(ui.boxes[0].defaultButton, 2);
        EXPECT_EQ(ActivityCount, step.activities);
        EXPECT_EQ(Texts(Window(0)).size(), static_cast<std::size_t>(step.activities));
        const bool deleted = step.answer == BoxAnswer::Yes;
        EXPECT_EQ(DesktopDataFile().Changed(), deleted);
        // The selection falls back to the preceding link, but this is checked only if that link
        // has a predecessor itself; the first link of the chain has none.
        if (deleted && LinkPrevious(previous) != 0) {
            EXPECT_EQ(CurrentView().ListCursor.selectedLink, previous);
        }
    }
    EXPECT_EQ(Titles(kMonday), std::vector<std::string>{});
    EXPECT_EQ(TaskCount(), 0);
}

// ---- Go to a date ----

TEST_F(CommandsTest, GoToDateShowsTheDayTypedAndOffersItNextTime) {
    struct Step {
        std::string shown;  // the field at the opening
        std::string typed;
        int button;
        DayNumber displayed;
    };
    // A text that is no date keeps the dialog open, saying what a date is; Cancel closes it.
    const Step steps[] = {
        {"", "today", 1, kMonday},
        {"7/20/26", "12/24/2026", 1, DateToDayNumber(12, 24, 2026)},
        {"12/24/26", "fri", 2, DateToDayNumber(12, 24, 2026)},
        {"12/24/26", "no such day", 1, DateToDayNumber(12, 24, 2026)},
        {"12/24/26", "tomorrow", 1, kTuesday},
    };
    // Starts on another day, so that "today" has to move the display to pass.
    Show(kMonday + 3);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        std::string shown;
        SendWithDialogOnce(Command::SpecificDate, [&](wsys::WindowHandle dialog) {
            shown = wsys::GetDlgItemText(dialog, 9);
            wsys::SetDlgItemText(dialog, 9, step.typed);
            wsys::ClickDlgItem(dialog, step.button);
            // A hint on the date field means the text was refused and the dialog is still open; it
            // is cancelled here so that the command can finish.
            if (wsys::DialogHint(dialog).id == 9) wsys::ClickDlgItem(dialog, 2);
        });
        EXPECT_EQ(shown, step.shown);
        EXPECT_EQ(CurrentView().DisplayedDay, step.displayed);
        EXPECT_EQ(CurrentView().DaySet.slots[0].day, step.displayed);
    }

    SendWithDialogOnce(Command::WeekAtAGlance,
                       [](wsys::WindowHandle d) { wsys::ClickDlgItem(d, 1); });
    SendWithDialogOnce(Command::SpecificDate, [&](wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, 9, "7/25/26");
        wsys::ClickDlgItem(dialog, 1);
    });
    // 7/25/26 is kMonday + 5, a Saturday. The week view holds weekdays only, so it begins on the
    // following Monday, kMonday + 7.
    EXPECT_EQ(CurrentView().WeekSet.slots[0].day, kMonday + 7) << "the Saturday's next weekday";
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday + 7);
}

// ---- Defaults ----

TEST_F(CommandsTest, TheDefaultsDialogEditsTheAssumptionsAndRefusesAnEmptyField) {
    // Gives known starting values: 10 minutes, 7:00 and 23:00, shown in fields 4, 11 and 12.
    SetDefaultAssumptions();
    SendWithDialogOnce(Command::SetDefaults, [&](wsys::WindowHandle dialog) {
        EXPECT_EQ(wsys::GetDlgItemText(dialog, 4), ":10");
        EXPECT_EQ(wsys::GetDlgItemText(dialog, 11), "7am");
        EXPECT_EQ(wsys::GetDlgItemText(dialog, 12), "11pm");
        wsys::SetDlgItemFocus(dialog, 11);
        wsys::SetDlgItemText(dialog, 11, "  ");
        wsys::ClickDlgItem(dialog, 1);
        EXPECT_EQ(wsys::GetDlgItemFocus(dialog), 11) << "the empty field keeps the focus";
        EXPECT_GE(beeps, 1);
        wsys::ClickDlgItem(dialog, 2);
    });
    // The refused and then cancelled dialog must have written nothing, not even the fields that
    // were valid.
    EXPECT_EQ(Duration(LocalBytes(Assumptions)), 10);
    EXPECT_EQ(Earliest(LocalBytes(Assumptions)), At(7, 0));
    EXPECT_FALSE(DesktopDataFile().Changed());

    SendWithDialogOnce(Command::SetDefaults, [&](wsys::WindowHandle dialog) {
        wsys::SetDlgItemFocus(dialog, 4);
        wsys::SetDlgItemText(dialog, 4, "45");
        // Moving the focus away is what makes field 4 read its text and rewrite "45" as ":45".
        wsys::SetDlgItemFocus(dialog, 12);
        EXPECT_EQ(wsys::GetDlgItemText(dialog, 4), ":45") << "rewritten in the program's form";
        wsys::SetDlgItemText(dialog, 12, "17:30");
        wsys::ClickDlgItem(dialog, 1);
    });
    EXPECT_EQ(Duration(LocalBytes(Assumptions)), 45);
    // The field left alone keeps its value although the dialog was accepted.
    EXPECT_EQ(Earliest(LocalBytes(Assumptions)), At(7, 0));
    EXPECT_EQ(LatestEnd(LocalBytes(Assumptions)), At(17, 30));
    EXPECT_TRUE(DesktopDataFile().Changed());
}

// ---- Running out of memory ----

struct SweepCase {
    const char* name;
    Command command;
    std::vector<BoxAnswer> answers;
};

const SweepCase kSweepCases[] = {
    {"juggling an occurrence", Command::MoveEventNextSchedule, {}},
    {"completing an occurrence", Command::MarkEventCompleted, {}},
    {"deleting one occurrence", Command::DeleteActivity, {BoxAnswer::Yes, BoxAnswer::No}},
};

class MemorySweepTest : public CommandsTest, public testing::WithParamInterface<SweepCase> {};

// The command meets an allocation failure at each point where it allocates, in turn: it
// stops with the memory message, the store is as it was and nothing is marked for saving.
TEST_P(MemorySweepTest, ACommandWithoutMemoryStopsAndChangesNothing) {
    const SweepCase& c = GetParam();
    MakeTask(kWalk, kDaily);
    Add(kMonday, Fixed("Lunch", At(12, 30), 60));
    // Round n lets the nth allocation fail. A command that allocates three times fails in rounds 1
    // to 3 and succeeds in round 4, which ends the loop; the limit of 30 stops a command that
    // never gets through.
    for (unsigned n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        ASSERT_LT(n, 30u) << "never succeeded";
        Show(kMonday);
        PurgeTerms();  // the days made by earlier rounds: the command makes the target day
        // Taken after the day is shown and the terms are purged, as both can alter the store
        // before the command runs.
        const std::string before = StoreSummary();
        ui.boxes.clear();
        // Refilled each round, because an earlier round may have used up some of the answers
        // before it failed.
        ui.answers.assign(c.answers.begin(), c.answers.end());
        // Armed last, so that only the command's own allocations are counted, and cleared straight
        // after it so that the checks can allocate freely.
        FailNthAllocation(HeapKind::Either, n);
        const std::intptr_t result =
            wsys::SendMessage(main, wsys::MessageKind::Command, CommandNumber(c.command),
                              static_cast<std::intptr_t>(wsys::Notify::Accelerator));
        ClearAllocationFaults();
        // The last box is the one examined, since a delete asks its questions before it can run
        // out of memory. Only the beginning of the text is compared.
        const bool failed =
            !ui.boxes.empty() && ui.boxes.back().text.rfind("*** Insufficient Memory ***", 0) == 0;
        if (!failed) {
            // Success in the first round would mean that no failure was ever met and the sweep had
            // tested nothing.
            EXPECT_GT(n, 1u) << "the command allocates nothing";
            EXPECT_TRUE(DesktopDataFile().Changed());
            break;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(StoreSummary(), before);
        EXPECT_EQ(CheckStore(), std::vector<std::string>{});
        EXPECT_FALSE(DesktopDataFile().Changed());
        // Handles messages still waiting from the failed command, so that the next round begins
        // with an idle window.
        wsys::ProcessUntilIdle();
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, MemorySweepTest, testing::ValuesIn(kSweepCases), NamedRow());

}  // namespace
}  // namespace ov::test
