/*
 * Works the scheduler's main window with random commands, clock moves and dialog input, and checks
 * the store after each step until a problem turns up. Step sends a command; while its dialogs are
 * open the idle handler fills them in and closes them, and message boxes get random answers. At a
 * set interval the store is saved, loaded again from the file and compared with what was saved.
 * The draws come from one seeded generator and the clock is fixed, so a seed repeats its run in
 * the same build.
 */
#include "tests/support/command_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <span>
#include <sstream>
#include <system_error>

#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "foundation/clock.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "resources/commands.h"
#include "resources/dialog_ids.h"
#include "shell/desktopfile.h"
#include "shell/viewstate.h"
#include "store/state.h"
#include "tests/support/scheduler_window.h"
#include "tests/support/scratch.h"
#include "tests/support/store_check.h"
#include "tests/support/store_summary.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"
#include "wsys/queue.h"
#include "wsys/timechange.h"
#include "wsys/window.h"

namespace ov::test {
namespace {

namespace def = define_box;
namespace beta = beta_box;

// Titles that compare equal without their case, and a few others.
constexpr const char* kTitles[] = {"Walk", "walk", "Gym", "Call Ann", "Pills", "Read"};
constexpr const char* kDurations[] = {"5", "10", "30", "45", "1:00", "1:30", "2:00"};
// The empty text leaves a time field blank.
constexpr const char* kTimes[] = {"",     "6am",   "7:30a", "9am", "10:15a",
                                  "noon", "2:30p", "6pm",   "11pm"};
// How far the days shown stray from today.
constexpr int kDaysBack = 2;
constexpr int kDaysOn = 6;

// Thrown in place of ending the process, and caught in Run, which reports the code.
struct Ended {
    int code;
};

// The store's summary with the tasks and the activity list in title order alone: of two equal
// titles, the store keeps the one added first first, the loader the one read first.
std::string InTitleOrder(const std::string& summary) {
    // Lines are sorted as whole texts, so two stores that differ only in the order of equal titles
    // give the same result. Lines of other kinds keep their order and come last.
    std::istringstream in(summary);
    std::vector<std::string> tasks;
    std::vector<std::string> listed;
    std::string rest;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("task ")) {
            tasks.push_back(line + "\n");
        } else if (line.starts_with("  xentry ") && !tasks.empty()) {
            // An xentry line belongs to the task above it, so it is joined to that task's text and
            // moves with it in the sort.
            tasks.back() += line + "\n";
        } else if (line.starts_with("list ")) {
            listed.push_back(line + "\n");
        } else {
            rest += line + "\n";
        }
    }
    std::sort(tasks.begin(), tasks.end());
    std::sort(listed.begin(), listed.end());
    std::string out;
    for (const std::string& text : tasks)
        out += text;
    for (const std::string& text : listed)
        out += text;
    return out + rest;
}

// The installed hooks point to this object until the destructor takes them out. They are shared by
// the whole process, so two runs must not overlap.
class CommandRun : public UserInterface {
  public:
    CommandRun(unsigned seed, int restartEvery)
        : random_(seed), restartEvery_(restartEvery), clock_(LocalTime{2026, 7, 20, 7, 30}) {
        try {
            // When this throws, directory_ stays empty; Run and the destructor both test for that.
            directory_ = MakeScratchDirectory("ov-commands");
        } catch (const std::system_error&) {
            // Run reports it.
        }
        InstallUserInterface(this);
        // The clock has to be in place before FreshStore, which sets Today and the current minute
        // from it.
        InstallClock(&clock_);
        wsys::SetBoxResponder([this](const MessageBoxRequest& box) { return ShowMessageBox(box); });
        wsys::SetBeepListener([] {});
        wsys::SetIdleHandler([this] { OnIdle(); });
        FreshStore();
    }

    ~CommandRun() override {
        // The window goes first, while the store and the hooks it may use are still there.
        if (main_ != 0) CloseMainWindow();
        ResetStore();
        wsys::SetIdleHandler(nullptr);
        wsys::SetBeepListener(nullptr);
        wsys::SetBoxResponder(nullptr);
        InstallClock(nullptr);
        InstallUserInterface(nullptr);
        DesktopDataFile() = DataFile();
        std::error_code ignored;
        // The form with an error code is used because an exception must not leave a destructor.
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }

    // Returns after the given number of commands or at the first problem. An empty start means
    // that the run begins with an empty store.
    CommandRunReport Run(int commands, std::span<const std::uint8_t> start) {
        if (directory_.empty()) return Failed("no scratch directory");
        DesktopDataFile() = DataFile(directory_ + "/TIMEDATA.PAK");
        try {
            if (!start.empty()) {
                log_.push_back("load the starting file");
                if (!Load(start, "the starting file")) return report_;
            }
            main_ = OpenSchedulerWindow();
            for (report_.commands = 0; report_.commands < commands && report_.problems.empty();) {
                // Counted before the step, so the report includes the command that failed.
                ++report_.commands;
                Step();
                // Step logs what it does before doing it, so the last log line names the action,
                // or the last dialog input within it.
                if (report_.problems.empty()) Check("after " + log_.back());
                // With restartEvery 50 the restarts follow commands 50, 100 and so on. The value
                // must not be 0, since it is a divisor.
                if (report_.problems.empty() && report_.commands % restartEvery_ == 0) Restart();
            }
        } catch (const Ended& ended) {
            Failed("the program ended (" + std::to_string(ended.code) + ") after " + log_.back() +
                   "; its last box: " + lastBox_);
        }
        return report_;
    }

    // ---- The user interface: every question answered at random ----

    BoxAnswer ShowMessageBox(const MessageBoxRequest& box) override {
        // Kept for the report: the last box often tells why the program ended.
        lastBox_ = box.caption + ": " + box.text;
        switch (box.buttons) {
            case BoxButtons::Ok:
                return BoxAnswer::Ok;
            case BoxButtons::OkCancel:
                return Chance(40) ? BoxAnswer::Ok : BoxAnswer::Cancel;
            case BoxButtons::YesNo:
                return Chance(60) ? BoxAnswer::Yes : BoxAnswer::No;
            case BoxButtons::YesNoCancel:
                // Yes comes up in 1 of 3 cases; the other two thirds split 80 to 20, which makes
                // about 53% No and 13% Cancel.
                return Pick(3) == 0 ? BoxAnswer::Yes
                       : Chance(80) ? BoxAnswer::No
                                    : BoxAnswer::Cancel;
        }
        return DefaultAnswer(box);
    }
    void Beep() override {}
    int ShowWaitCursor() override { return 0; }
    void RestoreCursor(int) override {}
    // The exception unwinds through the running command to Run, so the caller still never gets
    // control back.
    [[noreturn]] void EndProgram(int code) override { throw Ended{code}; }

  private:
    // Both bounds are included, so the result is 0..count - 1 and count must be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // Taking the array by reference lets a call pass a braced list, from which the type and the
    // length are deduced.
    template <typename T, std::size_t N>
    T PickOf(const T (&values)[N]) {
        return values[Pick(static_cast<int>(N))];
    }

    // Adds the problem and, indented below it, the log that led there. It does not stop anything
    // itself: callers return, and the loop in Run ends because problems is no longer empty.
    CommandRunReport Failed(const std::string& problem) {
        report_.problems.push_back(problem);
        for (const std::string& line : log_)
            report_.problems.push_back("  " + line);
        return report_;
    }

    void Check(const std::string& when) {
        // The store's own problems come first; the line added by Failed follows them and heads the
        // log.
        for (const std::string& problem : CheckStore(Occurrences::AllTheRulesGive))
            report_.problems.push_back(problem);
        if (!report_.problems.empty()) Failed("the store is broken " + when + ":");
    }

    void FreshStore() {
        ResetStore();
        Status status = 0;
        InitialiseStore(status);
        ConnectEngine();
        SetDefaultAssumptions();
        Today = ReadToday();
        CurrentMinute = ReadClockMinute();
        // Done last, so that setting up the store does not count as a change to be saved.
        DesktopDataFile().ClearChange();
    }

    void CloseMainWindow() {
        wsys::DestroyWindow(main_);
        // The main window's end posts the quit message; the next window's loop must not meet it.
        for (wsys::Message message; wsys::GetMessage(message);) {
        }
        // Zero tells the destructor that no window is left to close, as when Restart fails between
        // two windows.
        main_ = 0;
        ResetView();
    }

    // ---- Commands ----

    void Send(Command command, const std::string& what) {
        // Logged before it is sent, so a command that ends the program is named in the report.
        log_.push_back(what);
        // Dialog states last for one command, so a window handle used again later starts with a
        // new state.
        dialogs_.clear();
        wsys::SendMessage(main_, wsys::MessageKind::Command, CommandNumber(command),
                          static_cast<std::intptr_t>(wsys::Notify::Clicked));
        // Handles what the command left in the queue, so the check that follows sees the finished
        // result.
        wsys::ProcessUntilIdle();
    }
    void Send(Command command) { Send(command, "command " + std::string(CommandName(command))); }

    void Step() {
        // Weekly moves can leave the range of -2..6 days: from today, a step of one week back
        // gives -7, and the next step returns to today.
        const int day = CurrentView().DisplayedDay - Today;
        if (day < -kDaysBack || day > kDaysOn) return Send(Command::ShowToday);
        // Twenty equal draws, so each case label weighs 5%: inserting and refining get 15% each,
        // deleting gets 10%, and the draws 18 and 19 move the clock.
        switch (Pick(20)) {
            case 0:
            case 1:
            case 2:
                return Send(PickOf({Command::NextDay, Command::PriorDay, Command::NextEvent,
                                    Command::PriorEvent, Command::NextSchedule,
                                    Command::PriorSchedule, Command::ShowToday, Command::NextWeek,
                                    Command::PriorWeek, Command::FirstDayWithEntries}));
            case 3:
                // Asks for 2, 3 or 4 schedules.
                return Send(PickOf({Command::SingleSchedule, ScheduleCountCommand(2 + Pick(3)),
                                    Command::ActivitiesList, Command::WeekAtAGlance}));
            case 4:
            case 5:
            case 6:
                // Set before the command goes out, because the dialogs that read it open while
                // Send is still running.
                inserting_ = true;
                return Send(Command::InsertActivity, "insert");
            case 7:
            case 8:
            case 9:
                inserting_ = false;
                return Send(Command::RefineActivity, "refine");
            case 10:
            case 11:
                return Send(PickOf({Command::MoveEventNextSchedule, Command::MoveEventPriorSchedule,
                                    Command::MoveEventNextWeek, Command::MoveEventPriorWeek}));
            case 12:
                return Send(PickOf({Command::MoveEventEarlier, Command::MoveEventLater}));
            case 13:
            case 14:
            case 15:
                return Send(PickOf({Command::FixEventTime, Command::HighlightActivity,
                                    Command::MarkEventCompleted}));
            case 16:
            case 17:
                return Send(Command::DeleteActivity);
            default:
                return Tick();
        }
    }

    // The clock goes on by minutes, now and then by a day; the minute's tick saves a change.
    // Now and then it is set back a day or two instead (a wrong date mended), which the
    // program hears of as a time change.
    void Tick() {
        if (Chance(3)) return SetClockBack();
        // Either a full day, 1440 minutes, or 1 to 90 minutes.
        const long minutes = Chance(10) ? 24 * 60 : 1 + Pick(90);
        log_.push_back("clock on by " + std::to_string(minutes) + " minutes");
        // The clock counts in seconds, so 90 minutes are 5400.
        clock_.Advance(minutes * 60);
        wsys::ProcessUntilIdle();
    }

    void SetClockBack() {
        const long days = 1 + Pick(2);
        log_.push_back("clock set back by " + std::to_string(days) + " days");
        // A negative step: two days back are -172800 seconds.
        clock_.Advance(-days * 24 * 60 * 60);
        wsys::BroadcastTimeChange();
        wsys::ProcessUntilIdle();
    }

    // The program saves (the archive pass answered at random) and starts again from the file.
    void Restart() {
        log_.push_back("save and start again");
        // Marked as changed first, so the save does not depend on whether the last commands
        // changed the store.
        DesktopDataFile().NoteChange();
        if (SaveSequence(DesktopDataFile()) != 1) {
            Failed("the save failed");
            return;
        }
        Check("after the save");
        if (!report_.problems.empty()) return;
        // Taken after the save, so whatever the archive pass removed is missing from both sides of
        // the comparison.
        const std::string saved = InTitleOrder(StoreSummary());
        CloseMainWindow();
        std::ifstream in(DesktopDataFile().Path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // The store is emptied before loading, so all that the second summary shows comes from the
        // file.
        FreshStore();
        if (!Load(bytes, "the saved file")) return;
        const std::string loaded = InTitleOrder(StoreSummary());
        if (loaded != saved)
            Failed("the saved store and the loaded one differ:\n" + saved + "\n" + loaded);
        ++report_.restarts;
        // The saved file is the new starting point, so a later report lists only what was done
        // since.
        log_.clear();
        main_ = OpenSchedulerWindow();
    }

    // Loads a data file image into the fresh store, which must be sound afterwards.
    bool Load(std::span<const std::uint8_t> bytes, const std::string& what) {
        // True only when the image loads and the store check finds nothing; otherwise the report
        // already holds the reason.
        Status status = 0;
        if (LoadDataImage(bytes, false, status) != 1) {
            Failed(what + " does not load");
            return false;
        }
        Check("after loading " + what);
        return report_.problems.empty();
    }

    // ---- The dialogs: a few random changes each, then OK or Cancel ----

    void OnIdle() {
        // Each idle call does one thing in the active dialog, so a dialog opened by that action is
        // served by the calls that follow.
        const wsys::WindowHandle dialog = wsys::ActiveDialog();
        if (dialog == 0) return;
        // A dialog gets 1 to 6 changes when first seen. The draw is made on each call, even for a
        // known dialog whose state stays as it is, so moving it would change what a seed does.
        auto [state, opened] = dialogs_.try_emplace(dialog, DialogState{1 + Pick(6), 0});
        // A new activity gets a title first, as a user types one.
        if (opened && inserting_ && wsys::DialogName(dialog) == "DefineBox")
            return Type(dialog, def::kTitle, PickOf(kTitles));
        DialogState& d = state->second;
        if (d.changesLeft > 0) {
            --d.changesLeft;
            return Change(dialog);
        }
        // OK (or Cancel); Cancel when it stays open, and at last it is closed.
        const int button = d.closings == 0 && Chance(85) ? 1 : 2;
        ++d.closings;
        // Tries 1 and 2 click a button and the third ends the dialog outright, so one that refuses
        // its input can't hold up the run.
        if (d.closings > 2) return wsys::EndDialog(dialog, 2);
        log_.push_back("  " + std::string(button == 1 ? "OK" : "Cancel"));
        wsys::ClickDlgItem(dialog, button);
    }

    void Change(wsys::WindowHandle dialog) {
        // A dialog with another name is left alone, but the call still uses up one of its changes.
        const std::string name = wsys::DialogName(dialog);
        if (name == "DefineBox") return ChangeDefinition(dialog);
        if (name == "BetaDefineBox") return ChangeRecurrence(dialog);
        if (name == "ArchiveBox") return Type(dialog, archive_box::kDuration, PickOf(kDurations));
    }

    void Type(wsys::WindowHandle dialog, int id, const std::string& text) {
        // A user can't type into a disabled field, so the change is dropped without a log line.
        if (!wsys::IsDlgItemEnabled(dialog, id)) return;
        log_.push_back("  type \"" + text + "\" into " + std::to_string(id));
        // The field gets the focus before the text, so that moving on to button 1 is a real
        // leaving of the field.
        wsys::SetDlgItemFocus(dialog, id);
        wsys::SetDlgItemText(dialog, id, text);
        wsys::SetDlgItemFocus(dialog, 1);  // leaving the field reads it
    }

    void Click(wsys::WindowHandle dialog, int id) {
        if (!wsys::IsDlgItemEnabled(dialog, id)) return;
        log_.push_back("  click " + std::to_string(id));
        wsys::ClickDlgItem(dialog, id);
    }

    // From two days before today to seven days after it.
    std::string AnyDate() { return FormatDate(static_cast<DayNumber>(Today - 2 + Pick(10))); }

    void ChangeDefinition(wsys::WindowHandle dialog) {
        // A new activity draws from cases 0 to 7 only. Draws 8 and 9, which step to the prior or
        // next one, come up just when refining.
        switch (Pick(inserting_ ? 8 : 10)) {
            case 0:
                return Type(dialog, def::kTitle, PickOf(kTitles));
            case 1:
                return Type(dialog, def::kDuration, PickOf(kDurations));
            case 2:
                return Type(dialog, def::kBegin, PickOf(kTimes));
            case 3:
                return Click(dialog, Chance(50) ? def::kFixed : def::kFloating);
            case 4:
                return Type(dialog, Chance(50) ? def::kEarliest : def::kLatest, PickOf(kTimes));
            case 5:
                return Type(dialog, def::kDate, AnyDate());
            case 6:
            case 7:
                // While inserting, Recurring is the only choice clicked here; when refining, half
                // the clicks go to the standard, exception and cancelled choices.
                if (inserting_ || Chance(50)) return Click(dialog, def::kRecurring);
                return Click(dialog, PickOf({def::kStandard, def::kException, def::kCancelled}));
            default:
                return Click(dialog, Chance(50) ? def::kPrior : def::kNext);
        }
    }

    void ChangeRecurrence(wsys::WindowHandle dialog) {
        switch (Pick(7)) {
            case 0:
                return Click(dialog, beta::kDaily);
            case 1:
                // The option is clicked before its number is typed, because Type passes over a
                // field that is not enabled.
                Click(dialog, beta::kEveryDays);
                return Type(dialog, beta::kDaysField, std::to_string(2 + Pick(3)));
            case 2:
                Click(dialog, Chance(70) ? beta::kWeekly : beta::kEveryWeeks);
                // The seven weekday boxes have consecutive ids, so the draw is added to the first
                // one.
                return Click(dialog, beta::kWeekdayBox + Pick(7));
            case 3:
                Click(dialog, beta::kMonthly);
                // The boxes of the grid are numbered from 1, hence the added one.
                return Click(dialog, beta::kGridBox + 1 + Pick(beta::kDayBoxes));
            case 4:
                return Click(dialog, beta::kAnnually);
            case 5:
                // In 30% of cases the ending is left blank, otherwise it is a date near today,
                // which may come before the start.
                return Type(dialog, beta::kEnding, Chance(30) ? "" : AnyDate());
            default:
                return Type(dialog, beta::kStarting, AnyDate());
        }
    }

    struct DialogState {
        int changesLeft;
        // How often closing was tried; OnIdle picks its next way of closing by it.
        int closings;
    };

    std::mt19937 random_;
    int restartEvery_;
    // InstallClock gets this member's address, so the destructor uninstalls it before the member
    // goes away.
    FixedClock clock_;
    std::string directory_;
    wsys::WindowHandle main_ = 0;
    bool inserting_ = false;
    std::map<wsys::WindowHandle, DialogState> dialogs_;
    // What was done since the start or the last restart, with dialog input indented below its
    // command.
    std::vector<std::string> log_;
    std::string lastBox_;
    CommandRunReport report_;
};

}  // namespace

CommandRunReport RunRandomCommands(unsigned seed, int commands, int restartEvery,
                                   std::span<const std::uint8_t> start) {
    CommandRun run(seed, restartEvery);
    // The report is copied out before run is destroyed, which then closes the window, resets the
    // store and removes the scratch directory.
    return run.Run(commands, start);
}

}  // namespace ov::test
