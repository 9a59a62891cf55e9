#include "wsys/queue.h"

#include <QCoreApplication>
#include <QRegion>
#include <QTimer>
#include <ctime>
#include <deque>
#include <limits>
#include <memory>

#include "foundation/clock.h"
#include "wsys/detail.h"

namespace wsys {
namespace {

struct Timer {
    WindowHandle window = 0;
    unsigned id = 0;
    unsigned delay = 0;
    // Consulted only outside real mode; see IsDue.
    long long due = 0;   // clock milliseconds
    bool fired = false;  // real mode: the wall-clock timer ran out
    // A delivered timer stays in the list, but is no longer armed, until it is killed or set
    // again.
    bool delivered = false;
    std::unique_ptr<QTimer> realTimer;
};

std::deque<Message> posted;
int modalDepth = 0;  // nested loops running
bool quitPending = false;
int quitCode = 0;
std::vector<std::unique_ptr<Timer>> timers;
TimerMode timerMode = TimerMode::Real;
bool timersRefused = false;
std::function<void()> idleHandler;

enum class Fetched { Message, Quit, Stopped };

long long ClockMilliseconds() {
    ov::LocalTime now = ov::ReadLocalTime();
    // The clock counts hundredths of a second, so the result moves in steps of 10: 37 hundredths
    // add 370.
    return ov::SecondsOf(now) * 1000 + now.hundredths * 10;
}

bool IsDue(const Timer& timer) {
    if (timer.delivered) return false;
    // The mode is looked at when the timer is checked. In real mode a timer armed without a Qt
    // application has no QTimer to set `fired`, so it does not come due.
    return timerMode == TimerMode::Real ? timer.fired : timer.due <= ClockMilliseconds();
}

bool TakePosted(Message& out) {
    while (!posted.empty()) {
        out = posted.front();
        posted.pop_front();
        if (detail::Find(out.window) != nullptr) return true;
    }
    return false;
}

bool NextPaint(Message& out) {
    for (detail::WindowData* w : detail::WindowsInTreeOrder()) {
        if (!w->dialog && detail::IsShown(*w) && !w->updateRegion->isEmpty()) {
            // The update region is left as it is, so the same window is reported again until its
            // region is emptied.
            out = Message{w->handle, MessageKind::Paint, 0, 0};
            return true;
        }
    }
    return false;
}

bool NextTimer(Message& out) {
    // The list is in arming order, not due order. SetTimer puts a timer set again at the back, so
    // a fast one does not keep the others from their turn.
    for (auto& timer : timers) {
        if (!IsDue(*timer)) continue;
        // One-shot per arming: the program arms the timer again for the next tick.
        timer->delivered = true;
        out = Message{timer->window, MessageKind::Timer, static_cast<std::intptr_t>(timer->id), 0};
        return true;
    }
    return false;
}

void ProcessQtEvents() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

Fetched Fetch(Message& out, const std::function<bool()>* stop) {
    for (;;) {
        ProcessQtEvents();
        // Checked before a message is taken, so that whatever is still queued is left for the
        // outer loop.
        if (stop != nullptr && (*stop)()) return Fetched::Stopped;
        if (TakePosted(out)) return Fetched::Message;
        // Quit waits until the posted messages are used up. The flag is cleared on delivery, so
        // only one caller sees it.
        if (quitPending) {
            quitPending = false;
            out = Message{0, MessageKind::Quit, quitCode, 0};
            return Fetched::Quit;
        }
        if (NextPaint(out) || NextTimer(out)) return Fetched::Message;
        if (idleHandler) {
            // With a handler the loop goes round again instead of sleeping, so the handler must in
            // time lead to a message, a quit or the stop condition.
            idleHandler();
            continue;
        }
        // Without an application no input can ever come.
        if (QCoreApplication::instance() == nullptr) return Fetched::Stopped;
        // Sleeps until Qt has an event, such as the timeout of a QTimer, and then checks
        // everything again.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

enum class Drained { Idle, Stopped, Quit };

// Dispatches what is waiting until nothing is, `stop` holds, or the quit message comes (which
// stays pending).
Drained Drain(const std::function<bool()>& stop) {
    for (;;) {
        ProcessQtEvents();
        if (stop()) return Drained::Stopped;
        Message message;
        if (quitPending && posted.empty()) return Drained::Quit;
        if (!TakePosted(message) && !NextPaint(message) && !NextTimer(message))
            return Drained::Idle;
        TranslateMessage(message);
        DispatchMessage(message);
    }
}

}  // namespace

namespace detail {

void ForgetWindowTimers(WindowHandle window) {
    std::erase_if(timers, [&](const auto& timer) { return timer->window == window; });
}

}  // namespace detail

bool PostMessage(WindowHandle window, MessageKind kind, std::intptr_t wParam,
                 std::intptr_t lParam) {
    if (detail::Find(window) == nullptr) return false;
    posted.push_back(Message{window, kind, wParam, lParam});
    return true;
}

std::intptr_t SendMessage(WindowHandle window, MessageKind kind, std::intptr_t wParam,
                          std::intptr_t lParam) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr) return 0;
    // A copy, because the procedure may destroy its own window.
    WindowProc proc = w->proc;
    Message message{window, kind, wParam, lParam};
    return proc(message);
}

void PostQuitMessage(int code) {
    // A second call before the quit is delivered only replaces the code.
    quitPending = true;
    quitCode = code;
}

bool GetMessage(Message& message) {
    // False for a quit, with the code then in wParam, and also when there is no application and
    // nothing left to deliver.
    return Fetch(message, nullptr) == Fetched::Message;
}

void TranslateMessage(const Message& message) {
    if (message.kind != MessageKind::KeyDown) return;
    std::intptr_t character = (message.lParam >> 8) & 0xFF;
    // Ahead of the keys that came after this one (a character typed without a key of its own is
    // posted as it comes), so that typed characters keep their order.
    if (character != 0 && detail::Find(message.window) != nullptr)
        posted.push_front(
            Message{message.window, MessageKind::Char, character, message.lParam & 0xFF});
}

std::intptr_t DispatchMessage(const Message& message) {
    return SendMessage(message.window, message.kind, message.wParam, message.lParam);
}

bool ProcessUntilIdle() {
    return ProcessUntilIdleWithin(std::numeric_limits<unsigned>::max());
}

bool ProcessUntilIdleWithin(unsigned limit) {
    unsigned dispatched = 0;
    return Drain([&] { return dispatched++ >= limit; }) == Drained::Idle;
}

bool DispatchWaitingMessages(const std::function<bool()>& stop) {
    return Drain(stop) != Drained::Quit;
}

bool RunModalLoop(const std::function<bool()>& finished) {
    ++modalDepth;
    // The destructor lowers the depth on each return below, and also when a handler throws.
    struct Leave {
        ~Leave() { --modalDepth; }
    } leave;
    while (!finished()) {
        Message message;
        Fetched fetched = Fetch(message, &finished);
        // Fetch also stops when there is no application, so the condition is asked again to tell
        // the two cases apart.
        if (fetched == Fetched::Stopped) return finished();
        if (fetched == Fetched::Quit) {
            // Fetch has cleared the flag, so it is set again for the enclosing loop to end as
            // well.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(message);
        DispatchMessage(message);
    }
    return true;
}

bool InModalLoop() {
    return modalDepth > 0;
}

unsigned SetTimer(WindowHandle window, unsigned id, unsigned milliseconds) {
    if (timersRefused || id == 0 || detail::Find(window) == nullptr) return 0;
    KillTimer(window, id);
    auto timer = std::make_unique<Timer>();
    timer->window = window;
    timer->id = id;
    timer->delay = milliseconds;
    timer->due = ClockMilliseconds() + milliseconds;
    if (timerMode == TimerMode::Real && QCoreApplication::instance() != nullptr) {
        timer->realTimer = std::make_unique<QTimer>();
        timer->realTimer->setSingleShot(true);
        timer->realTimer->setTimerType(Qt::PreciseTimer);
        Timer* raw = timer.get();
        QObject::connect(raw->realTimer.get(), &QTimer::timeout, [raw] { raw->fired = true; });
        timer->realTimer->start(static_cast<int>(milliseconds));
    }
    timers.push_back(std::move(timer));
    return id;
}

bool KillTimer(WindowHandle window, unsigned id) {
    return std::erase_if(timers, [&](const auto& timer) {
               return timer->window == window && timer->id == id;
           }) > 0;
}

void SetTimerMode(TimerMode mode) {
    timerMode = mode;
}
void SetTimersRefused(bool refused) {
    timersRefused = refused;
}

std::optional<unsigned> TimerDelay(WindowHandle window, unsigned id) {
    for (const auto& timer : timers) {
        if (timer->window == window && timer->id == id && !timer->delivered) return timer->delay;
    }
    return std::nullopt;
}

std::vector<TimerView> ArmedTimers() {
    std::vector<TimerView> armed;
    for (const auto& timer : timers) {
        if (!timer->delivered) armed.push_back(TimerView{timer->window, timer->id, timer->delay});
    }
    return armed;
}

void SetIdleHandler(std::function<void()> handler) {
    idleHandler = std::move(handler);
}

}  // namespace wsys
