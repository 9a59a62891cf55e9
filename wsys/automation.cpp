/*
 * Runs the program under a script instead of a user, and prints what happens as lines of JSON.
 * RunAutomation reads the script, lets the leading `clock` and `answer` lines set up the start,
 * hooks a driver into the clock, boxes, beeps, URLs and idle handler, then calls the program. From
 * then on the program's own message loop drives the script: an idle round performs a tick, a short
 * sleep or one command. When the lines run out, the driver closes dialogs and the main window
 * until the program ends.
 */
#include "wsys/automation.h"

#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "foundation/charset.h"
#include "foundation/clock.h"
#include "wsys/application.h"
#include "wsys/automation_dump.h"
#include "wsys/automation_script.h"
#include "wsys/commandnames.h"
#include "wsys/detail.h"
#include "wsys/dialog.h"
#include "wsys/interface.h"
#include "wsys/launch.h"
#include "wsys/listbox.h"
#include "wsys/msgbox.h"
#include "wsys/process.h"
#include "wsys/queue.h"
#include "wsys/registry.h"
#include "wsys/scrollbar.h"
#include "wsys/timechange.h"
#include "wsys/window.h"

namespace wsys {
namespace {

using namespace automation;

// Idle rounds after the end of the script before the driver gives up on the program's end.
constexpr int kEndOfScriptRounds = 50;
// How long `await` waits for another program's window, in real time.
constexpr auto kAwaitLimit = std::chrono::seconds(30);

// The runtime directory made for this run, removed at its end.
std::string privateRuntimeDirectory;

// Each run gets runtime files of its own, so that runs side by side do not meet in the
// instance locks and the window registry (unless the caller chose a directory). Through the
// environment, so that programs this one starts share them.
void UsePrivateRuntimeDirectory() {
    if (std::getenv("ORVANDEL_RUNTIME_DIR") != nullptr) return;
    const char* temporary = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, otherwise the directory would land in the root of the file
    // system.
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
        "/orvandel-automation-XXXXXX";
    // mkdtemp replaces the X's inside `pattern` itself and returns a pointer into it, so the name
    // is copied before `pattern` goes. If it fails, the environment stays as it was and the
    // remembered name stays empty, which later tells the removal that there is nothing to delete.
    if (const char* made = mkdtemp(pattern.data())) {
        privateRuntimeDirectory = made;
        setenv("ORVANDEL_RUNTIME_DIR", made, 1);
    }
}

// Failure to delete is ignored through the error_code overload, so the end of a run does not throw
// here. Clearing the name makes a second call do nothing.
void RemovePrivateRuntimeDirectory() {
    if (privateRuntimeDirectory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(privateRuntimeDirectory, ignored);
    privateRuntimeDirectory.clear();
}

// Holds the state of one run. The calls go in the order StartTime, Install, the program, Finish,
// Uninstall. The hooks capture `this`, so the driver must stay in place from Install to Uninstall.
class Driver {
  public:
    Driver(std::deque<std::string> lines, std::ostream& out)
        : lines_(std::move(lines)), out_(out) {}

    // The script's first lines set up the start: `clock` the start time, `answer` the answers
    // for boxes that start-up shows before the message loop runs.
    ov::LocalTime StartTime() {
        ov::LocalTime start = ov::ReadLocalTime();
        // Without a `clock` line the run starts at the beginning of the present minute, so the
        // first tick is a full 60 seconds.
        start.second = start.hundredths = 0;
        while (!lines_.empty()) {
            // This is a reference into the queue, so the line is popped only after its last use.
            const std::string& line = lines_.front();
            ++lineNumber_;
            if (IsBlankOrComment(line)) {
                lines_.pop_front();
                continue;
            }
            auto [verb, rest] = SplitCommand(line);
            if (verb == "answer") {
                Answer(rest);
            } else if (verb != "clock") {
                --lineNumber_;
                break;
            } else if (std::optional<ov::LocalTime> time = ParseTime(rest)) {
                start = *time;
            } else {
                // The bad line is still consumed, and the start keeps the time it had.
                Error("unreadable time");
            }
            lines_.pop_front();
        }
        return start;
    }

    // Only the address of the clock is kept, so the clock must outlive the matching Uninstall.
    void Install(ov::FixedClock& clock) {
        clock_ = &clock;
        ov::InstallClock(&clock);
        SetTimerMode(TimerMode::Clock);
        // The program may end without returning to RunAutomation; this way the exit line is
        // printed then too.
        interface_.SetEndListener([this](int code) { Finish(code); });
        ov::InstallUserInterface(&interface_);
        SetBoxResponder([this](const ov::MessageBoxRequest& box) { return AnswerBox(box); });
        SetBeepListener([this] { out_ << "{\"beep\": true}\n" << std::flush; });
        SetUrlListener([this](const std::string& url) {
            out_ << "{\"url\": " << Json(url) << "}\n" << std::flush;
            return true;
        });
        SetIdleHandler([this] { Step(); });
    }

    // Takes the hooks out in the reverse order of Install. It must run before the clock and the
    // driver go out of scope in RunAutomation.
    void Uninstall() {
        SetIdleHandler(nullptr);
        SetUrlListener(nullptr);
        SetBeepListener(nullptr);
        SetBoxResponder(nullptr);
        ov::InstallUserInterface(nullptr);
        SetTimerMode(TimerMode::Real);
        ov::InstallClock(nullptr);
    }

    // The program's end, also through ov::EndProgram: the exit is printed and the run's own
    // runtime directory goes.
    void Finish(int code) {
        // Both the end listener and RunAutomation may call this. The first call wins, so exactly
        // one exit line appears, with the code that came first.
        if (finished_) return;
        finished_ = true;
        out_ << "{\"exit\": " << code << "}\n" << std::flush;
        RemovePrivateRuntimeDirectory();
    }

  private:
    // One idle round of the script. Outstanding ticks come first, then a running wait, and only
    // then the next command, so a command does not start before the one ahead of it has used up
    // its time.
    void Step() {
        if (pendingTicks_ > 0) return Tick();
        if (Waiting()) return;
        while (!lines_.empty()) {
            // A copy, because pop_front destroys the string in the queue.
            std::string line = lines_.front();
            lines_.pop_front();
            ++lineNumber_;
            // Blank lines and comments cost no idle round but are counted, so the numbers in
            // errors match the script.
            if (IsBlankOrComment(line)) continue;
            // Only one command runs per round, so that messages it posted can be handled before
            // the next one.
            return Execute(line);
        }
        EndOfScript();
    }

    // Called once per idle round after the last line, and takes one step towards the end each
    // time. Dialogs go before the main window, and nested ones are cancelled one per round.
    void EndOfScript() {
        // Rounds 1 to 50 try to close the program; round 51 reports the error and posts a quit
        // with code 1.
        if (++endRounds_ > kEndOfScriptRounds) {
            Error("the program did not end after the script");
            PostQuitMessage(1);
            return;
        }
        if (WindowHandle dialog = ActiveDialog()) {
            SendMessage(dialog, MessageKind::Command, kIdCancel,
                        static_cast<std::intptr_t>(Notify::Clicked));
            return;
        }
        // The close is only posted. If it leads to a dialog, the next idle round finds that dialog
        // and cancels it.
        if (WindowHandle main = MainWindow()) {
            PostMessage(main, MessageKind::SysCommand,
                        static_cast<std::intptr_t>(SysCommand::Close));
        } else {
            // No top-level window is left to close, so the message loop itself is told to stop.
            PostQuitMessage(0);
        }
    }

    // Dispatches on the first word. An unknown verb is reported and the script goes on with the
    // next line.
    void Execute(const std::string& line) {
        auto [verb, rest] = SplitCommand(line);
        if (verb == "clock") return SetClock(rest);
        if (verb == "tick") return StartTicks(rest);
        if (verb == "timechange") return BroadcastTimeChange();
        if (verb == "wait") return Wait(rest);
        if (verb == "wininichange") return ToTopLevelWindows(MessageKind::WinIniChange);
        if (verb == "endsession") return EndSession();
        if (verb == "select") return SelectLine(rest, false);
        if (verb == "doubleclick") return SelectLine(rest, true);
        if (verb == "hscroll") return Scroll(rest);
        if (verb == "resize") return Resize(rest);
        if (verb == "await") return Await(rest);
        if (verb == "key") return Key(rest);
        if (verb == "type") return Type(rest);
        if (verb == "click") return Click(rest);
        if (verb == "focus") return Focus(rest);
        if (verb == "command") return Command(rest);
        if (verb == "minimize") return ToMainWindow(SysCommand::Minimize);
        if (verb == "maximize") return ToMainWindow(SysCommand::Maximize);
        if (verb == "restore") return ToMainWindow(SysCommand::Restore);
        if (verb == "close") return ToMainWindow(SysCommand::Close);
        if (verb == "answer") return Answer(rest);
        if (verb == "snapshot") return Snapshot(rest);
        if (verb == "mouse") return Mouse(rest);
        if (verb == "clipboard") return Clipboard(rest);
        if (verb == "dump" && rest == "menu") return DumpMenu();
        if (verb == "dump" && rest == "clipboard") return PrintClipboard(out_);
        if (verb == "dump" && rest == "timers") return PrintTimers(out_);
        // Must stay below the more specific `dump` lines, since it accepts whatever argument they
        // did not match.
        if (verb == "dump") return Dump();
        Error("unknown command");
    }

    void SetClock(const std::string& text) {
        if (std::optional<ov::LocalTime> time = ParseTime(text)) return clock_->Set(*time);
        Error("unreadable time");
    }

    // No count means one tick; zero and negative counts are refused. The first tick happens at
    // once and Step does the others, one per idle round: `tick 3` leaves two pending here, and the
    // next script line waits until both are done.
    void StartTicks(const std::string& count) {
        std::optional<int> ticks = count.empty() ? std::optional(1) : ParseNumber(count);
        if (!ticks || *ticks < 1) return Error("unreadable tick count");
        pendingTicks_ = *ticks;
        Tick();
    }

    // To the next whole minute; the timers due by then come from the queue.
    void Tick() {
        --pendingTicks_;
        ov::LocalTime now = clock_->Now();
        // At 10:15:42 and 30 hundredths this gives 18 seconds, then 17 seconds and 70 hundredths,
        // which lands exactly on 10:16:00. On a whole minute it gives the full 60 seconds.
        long seconds = 60 - now.second;
        int hundredths = 0;
        if (now.hundredths > 0) {
            seconds -= 1;
            hundredths = 100 - now.hundredths;
        }
        clock_->Advance(seconds, hundredths);
    }

    // Real time passes, in short sleeps that a signal cuts short; between them the queue
    // handles whatever came from outside the script.
    void Wait(const std::string& seconds) {
        std::optional<int> count = ParseNumber(seconds);
        if (!count || *count < 0) return Error("unreadable number of seconds");
        // Only sets the deadline; Waiting checks it in the idle rounds that follow. It uses the
        // steady clock, so neither the script's clock nor a change of the system time shortens or
        // stretches the wait.
        waitUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(*count);
    }

    // True means this idle round was spent waiting and Step must not take another line. The two
    // deadlines are not set together, because no command runs while one of them is pending.
    bool Waiting() {
        if (awaitProcessesUntil_) {
            if (!AnyProcessPending()) {
                awaitProcessesUntil_.reset();
            } else if (std::chrono::steady_clock::now() > *awaitProcessesUntil_) {
                // Giving up clears the deadline, so the error is printed once and the script
                // continues.
                awaitProcessesUntil_.reset();
                Error("waited in vain");
            } else {
                // Ten milliseconds, so that the idle rounds do not keep a processor busy. A signal
                // whose handler runs makes usleep return early.
                usleep(10000);
                return true;
            }
        }
        if (!waitUntil_) return false;
        if (std::chrono::steady_clock::now() >= *waitUntil_) {
            waitUntil_.reset();
            return false;
        }
        usleep(10000);
        return true;
    }

    // The messages are posted, so the windows handle them from the queue and not inside this step.
    void ToTopLevelWindows(MessageKind kind) {
        for (WindowHandle window : GetTopLevelWindows())
            PostMessage(window, kind);
    }

    // Asks through the same QueryEndSession that the desktop's own request uses, but only prints
    // the result: the driver ends nothing itself.
    void EndSession() {
        const bool allowed = QueryEndSession();  // its boxes print first
        out_ << "{\"endsession\": " << Bool(allowed) << "}\n" << std::flush;
    }

    // "ID INDEX": a line of list box ID of the open dialog, else of the main window.
    void SelectLine(const std::string& text, bool doubleClick) {
        std::istringstream in(text);
        int id = 0, index = 0;
        if (!(in >> id >> index)) return Error("unreadable list box and line");
        // An open dialog takes the command entirely; the main window is not searched even if the
        // dialog has no such list box.
        if (WindowHandle dialog = ActiveDialog()) {
            return ClickListBoxLine(dialog, id, index, doubleClick);
        }
        for (WindowHandle child : GetChildWindows(MainWindow())) {
            // The class is compared as well as the id, so a child of another kind with the same
            // number is passed over.
            if (GetChildId(child) == id && GetClassName(child) == kListBoxClass)
                return ListClickLine(child, index, doubleClick);
        }
        Error("no such list box");
    }

    // "window TEXT" or "gone TEXT": waits until a window of another of our programs whose title
    // begins with TEXT exists, or none does.
    void Await(const std::string& text) {
        if (text == "processes") {
            // This form does not block: Waiting polls the processes between idle rounds, so the
            // queue keeps running. The window forms below loop right here, and this program
            // handles no messages until they finish.
            awaitProcessesUntil_ = std::chrono::steady_clock::now() + kAwaitLimit;
            return;
        }
        const auto [what, title] = SplitCommand(text);
        if ((what != "window" && what != "gone") || title.empty()) return Error("unreadable await");
        // A plain reference for the lambda to capture, since before C++20 a structured binding
        // cannot be captured.
        const std::string& prefix = title;
        auto shown = [&prefix] {
            for (const RegisteredWindow& window : OtherProgramsWindows()) {
                if (window.title.starts_with(prefix)) return true;
            }
            return false;
        };
        const bool wanted = what == "window";
        const auto limit = std::chrono::steady_clock::now() + kAwaitLimit;
        // The condition is tested before the time limit and the sleep, so one that already holds
        // costs no delay. The list of windows is fetched anew on each pass.
        while (shown() != wanted) {
            if (std::chrono::steady_clock::now() > limit) return Error("waited in vain");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // "WIDTH HEIGHT": the main window's outer size, as dragging its frame would make it.
    void Resize(const std::string& text) {
        std::istringstream in(text);
        int width = 0, height = 0;
        if (!(in >> width >> height) || width < 0 || height < 0) return Error("unreadable size");
        detail::WindowData* w = detail::Find(MainWindow());
        if (w == nullptr) return Error("no main window");
        // The top left corner stays in place. With the window at left 100 and top 50, `resize 640
        // 400` gives right 740 and bottom 450.
        MoveWindow(w->handle,
                   Rect{w->rect.left, w->rect.top, w->rect.left + width, w->rect.top + height});
    }

    // "ACTION [POSITION]" on the main window's scroll bar.
    void Scroll(const std::string& text) {
        auto [name, position] = SplitCommand(text);
        std::optional<ScrollAction> action = ParseScrollAction(name);
        // A missing position counts as 0, while one that is not a number is refused.
        std::optional<int> to = position.empty() ? std::optional(0) : ParseNumber(position);
        if (!action || !to) return Error("unreadable scroll action");
        if (!HasScrollBar(MainWindow())) return Error("the main window has no scroll bar");
        ScrollLikeTheMouse(MainWindow(), *action, *to);
    }

    // A child window of the main window by its id.
    WindowHandle Child(int id) {
        // Returns the first match, or 0 when there is none, which callers must take as no window.
        for (WindowHandle child : GetChildWindows(MainWindow())) {
            if (GetChildId(child) == id) return child;
        }
        return 0;
    }

    // The first shown window that the main window owns (the scheduler's calendar).
    WindowHandle Owned() {
        for (WindowHandle window : GetTopLevelWindows()) {
            const detail::WindowData* w = detail::Find(window);
            if (w != nullptr && w->owner == MainWindow() && w->visible) return window;
        }
        return 0;
    }

    // "ID ACTION X Y": the left button, the mouse or its wheel on a child window of the main
    // window (or, for ID `owned`, on the window it owns), at a point of its client area.
    void Mouse(const std::string& text) {
        std::istringstream in(text);
        int x = 0, y = 0;
        std::string target, name;
        if (!(in >> target >> name >> x >> y)) return Error("unreadable mouse action");
        std::optional<detail::MouseAction> action = ParseMouseAction(name);
        if (!action) return Error("unknown mouse action");
        WindowHandle window = 0;
        if (target == "owned") {
            window = Owned();
        } else if (std::optional<int> id = ParseNumber(target)) {
            window = Child(*id);
        } else {
            return Error("unreadable mouse action");
        }
        if (window == 0) return Error("no such window");
        if (*action == detail::MouseAction::Down || *action == detail::MouseAction::DoubleClick)
            buttonHeld_ = true;
        // The flag lasts from one command to the next, so a move between `down` and `up` is sent
        // as a drag. It is updated before sending: a press already reports the button as held, a
        // release reports it as free.
        if (*action == detail::MouseAction::Up) buttonHeld_ = false;
        detail::SendMouse(window, *action, Point{x, y}, buttonHeld_);
    }

    // "text TEXT", "image PATH" or "clear": what another program would put on the clipboard.
    void Clipboard(const std::string& text) {
        auto [what, rest] = SplitCommand(text);
        QClipboard* board = QGuiApplication::clipboard();
        if (what == "clear") return board->clear();
        if (what == "text") return board->setText(QString::fromUtf8(rest));
        if (what != "image") return Error("unknown clipboard command");
        QImage image(QString::fromStdString(rest));
        // QImage reports an unreadable file only by being null. Returning here leaves the
        // clipboard as it was.
        if (image.isNull()) return Error("cannot read the picture " + rest);
        board->setImage(image);
    }

    // Finds the widget that receives typed input, or null when there is no window. An open dialog
    // takes precedence; otherwise it is the window with the focus, and failing that the main
    // window.
    QWidget* KeyTarget() {
        if (WindowHandle dialog = ActiveDialog()) {
            QWidget* host = detail::Find(dialog)->host;
            QWidget* focused = QApplication::focusWidget();
            // The application's focus may lie in another window, or nowhere. Then the dialog's own
            // focusWidget is used, which Qt remembers even while the window is inactive, and last
            // the dialog's host itself.
            if (focused != nullptr && focused->window() == host) return focused;
            return host->focusWidget() != nullptr ? host->focusWidget() : host;
        }
        WindowHandle target = GetFocus() != 0 ? GetFocus() : MainWindow();
        detail::WindowData* w = detail::Find(target);
        return w != nullptr ? w->view : nullptr;
    }

    void Key(const std::string& name) {
        std::optional<KeyStroke> stroke = ParseKeyName(name);
        if (!stroke) return Error("unknown key");
        QWidget* target = KeyTarget();
        if (target == nullptr) return Error("no window for the key");
        detail::PressKey(target, *stroke);
    }

    void Type(const std::string& text) {
        // The text becomes one byte per character: an e with an acute accent is two bytes in UTF-8
        // but one in Windows-1252, and so is typed once.
        for (char c : ov::Utf8ToWindows1252(text)) {
            // Looked up again for each character, because the one before may have moved the focus
            // or closed the dialog.
            QWidget* target = KeyTarget();
            if (target == nullptr) return Error("no window for the text");
            detail::TypeCharacter(target, c);
        }
    }

    // Reads the control id for `click` and `focus`. An empty result means the error has already
    // been printed, so callers just do nothing.
    std::optional<std::pair<WindowHandle, int>> DialogControl(const std::string& text) {
        std::optional<int> id = ParseNumber(text);
        WindowHandle dialog = ActiveDialog();
        if (!id)
            Error("unreadable control id");
        else if (dialog == 0)
            Error("no dialog is open");
        else
            return std::pair(dialog, *id);
        return std::nullopt;
    }

    void Click(const std::string& text) {
        if (auto control = DialogControl(text)) ClickDlgItem(control->first, control->second);
    }

    void Focus(const std::string& text) {
        if (auto control = DialogControl(text)) SetDlgItemFocus(control->first, control->second);
    }

    // "N" or "NAME": the menu command by its number or its name.
    void Command(const std::string& text) {
        std::optional<int> command = ParseNumber(text);
        // The number is tried first, so a name is looked up only when the text is not a number.
        if (!command) command = CommandNumberOfName(text);
        if (!command) return Error("unknown command name");
        // Posted, not sent, so the command runs from the queue and does not hold up this step.
        PostMessage(MainWindow(), MessageKind::Command, *command,
                    static_cast<std::intptr_t>(Notify::Clicked));
    }

    void ToMainWindow(SysCommand command) {
        PostMessage(MainWindow(), MessageKind::SysCommand, static_cast<std::intptr_t>(command));
    }

    // Answers are used in the order given, so an `answer` line must come before the command that
    // brings up its box. An unknown name adds nothing to the queue.
    void Answer(const std::string& name) {
        if (std::optional<ov::BoxAnswer> answer = ParseAnswer(name))
            return answers_.push_back(*answer);
        Error("unknown answer");
    }

    // Takes the oldest waiting answer, or the box's default when none is left, and prints which of
    // the two it was. With one answer queued and two boxes shown, the first box gets it and the
    // second is printed as defaulted.
    ov::BoxAnswer AnswerBox(const ov::MessageBoxRequest& box) {
        bool defaulted = answers_.empty();
        ov::BoxAnswer answer = ov::DefaultAnswer(box);
        if (!defaulted) {
            answer = answers_.front();
            answers_.pop_front();
        }
        PrintBox(out_, box, answer, defaulted);
        return answer;
    }

    void Dump() {
        // Dialogs are left out here because they are printed afterwards in a form of their own.
        for (detail::WindowData* w : detail::WindowsInTreeOrder()) {
            if (!w->dialog && detail::IsShown(*w)) PrintWindow(out_, *w);
        }
        for (WindowHandle dialog : OpenDialogs())
            PrintDialog(out_, dialog);
        out_ << std::flush;
    }

    // The menu as it shows when opened: its window sets the states first.
    void DumpMenu() {
        // Sent, not posted: the window must have handled it before the menu is printed on the next
        // line.
        SendMessage(MainWindow(), MessageKind::InitMenu);
        PrintMenu(out_, MainWindow());
    }

    // The main window as it is shown: the whole window with its menu bar, or, minimised, the
    // drawing of its icon, enlarged four times so that it can be looked at. "PATH ID": the
    // client area of the main window's child ID, as drawn.
    void Snapshot(const std::string& text) {
        std::string path = text;
        std::size_t blank = text.find_last_of(' ');
        if (blank != std::string::npos) {
            // The last word is a child id only if it is a number. `a.png 12` saves child 12 to
            // a.png, while `my shot.png` remains a whole path with a blank in it.
            if (std::optional<int> id = ParseNumber(text.substr(blank + 1))) {
                detail::WindowData* child = detail::Find(Child(*id));
                const QImage* pixels = child != nullptr ? detail::ClientPixels(*child) : nullptr;
                // Covers both a missing child and one without drawn pixels.
                if (pixels == nullptr) return Error("no such window");
                if (!pixels->save(QString::fromStdString(text.substr(0, blank)), "PNG"))
                    Error("cannot write " + text.substr(0, blank));
                return;
            }
        }
        detail::WindowData* w = detail::Find(MainWindow());
        if (w == nullptr || w->host == nullptr)
            return Error("no main window to take a snapshot of");
        const QImage* icon = w->minimized ? detail::ClientPixels(*w) : nullptr;
        // FastTransformation repeats pixels without smoothing, so an icon of 32 by 32 becomes 128
        // by 128 with its edges still sharp. Without icon pixels the whole host is grabbed, even
        // when minimised.
        QImage image = icon != nullptr ? icon->scaled(icon->size() * 4, Qt::IgnoreAspectRatio,
                                                      Qt::FastTransformation)
                                       : w->host->grab().toImage();
        if (!image.save(QString::fromStdString(path), "PNG")) Error("cannot write " + path);
    }

    // The program's first top-level window.
    WindowHandle MainWindow() {
        // Asked anew on each call and not stored, as windows come and go during the run; 0 when
        // there is none.
        std::vector<WindowHandle> windows = GetTopLevelWindows();
        return windows.empty() ? 0 : windows.front();
    }

    // Reports a problem without stopping the script. The number is that of the line taken last, so
    // an error from a later idle round of a wait still names the line that started it.
    void Error(const std::string& what) {
        out_ << "{\"error\": " << Json(what) << ", \"line\": " << lineNumber_ << "}\n"
             << std::flush;
    }

    // The part of the script not yet taken; StartTime and Step remove lines from the front.
    std::deque<std::string> lines_;
    std::ostream& out_;
    // Not owned, and null until Install. Commands use it unchecked, which holds because they run
    // only from the idle handler that Install sets last.
    ov::FixedClock* clock_ = nullptr;
    WindowSystemInterface interface_;
    std::deque<ov::BoxAnswer> answers_;
    int lineNumber_ = 0;
    int pendingTicks_ = 0;
    int endRounds_ = 0;
    bool buttonHeld_ = false;
    // Empty when no wait is running.
    std::optional<std::chrono::steady_clock::time_point> waitUntil_;
    std::optional<std::chrono::steady_clock::time_point> awaitProcessesUntil_;
    bool finished_ = false;
};

void EnsureOffscreenApplication() {
    if (QApplication::instance() != nullptr) return;
    // Must be set before the QApplication is made, since Qt picks its platform in the constructor.
    // It replaces a value the caller had, and programs started later inherit it.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps using argc and argv for as long as it lives, so they are static and not
    // locals of this call.
    static int argc = 1;
    static char name[] = "orvandel";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // never destroyed, as in InitializeWindowSystem
}

}  // namespace

// Finds the first `--automate` and removes it with its value, so the program's own argument
// handling does not see them. No result means the option is absent; an empty string means it came
// last, without a path.
std::optional<std::string> TakeAutomationOption(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--automate") continue;
        const int taken = i + 1 < argc ? 2 : 1;
        std::string script = taken == 2 ? argv[i + 1] : "";
        // The bound includes argv[argc], so the closing null pointer moves too. With four
        // arguments and the option at 1, argument 3 moves to 1, the null to 2, and argc becomes 2.
        for (int j = i; j + taken <= argc; ++j)
            argv[j] = argv[j + taken];
        argc -= taken;
        return script;
    }
    return std::nullopt;
}

int RunAutomation(const std::string& scriptPath, const std::function<int()>& program,
                  std::ostream& out) {
    std::string problem;
    // Read before anything is set up, so an unreadable script leaves neither an application nor a
    // directory behind.
    std::optional<std::deque<std::string>> script = ReadScript(scriptPath, problem);
    if (!script) {
        std::cerr << problem << "\n";
        return kUnreadableScript;
    }
    EnsureOffscreenApplication();
    UsePrivateRuntimeDirectory();
    Driver driver(std::move(*script), out);
    // StartTime has to run before Install: it supplies the clock's first value and queues the
    // answers that boxes during start-up need.
    ov::FixedClock clock(driver.StartTime());
    driver.Install(clock);
    int code = program();
    // Prints the exit for a program that simply returned; it does nothing if the end listener was
    // faster.
    driver.Finish(code);
    driver.Uninstall();
    return code;
}

}  // namespace wsys
