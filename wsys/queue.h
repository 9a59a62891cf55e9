#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "wsys/types.h"

// The program's message queue: posted messages, the quit message, paint messages for windows
// with an update region and timer messages, in that order of priority; nested modal loops.
namespace wsys {

bool PostMessage(WindowHandle window, MessageKind kind, std::intptr_t wParam = 0,
                 std::intptr_t lParam = 0);
// Calls the window procedure at once; 0 for a handle that is not a window.
std::intptr_t SendMessage(WindowHandle window, MessageKind kind, std::intptr_t wParam = 0,
                          std::intptr_t lParam = 0);
void PostQuitMessage(int code);

// Waits for the next message; false when it is the quit message (its code in wParam).
bool GetMessage(Message& message);
// Turns a key with a character into a posted character message.
void TranslateMessage(const Message& message);
std::intptr_t DispatchMessage(const Message& message);
// Dispatches everything there is until the queue is idle; false when the quit message came
// (it stays pending for the next GetMessage).
bool ProcessUntilIdle();
// The same with at most `limit` messages: false also when the queue is still not idle after
// them (a window that keeps asking to be painted, say).
bool ProcessUntilIdleWithin(unsigned limit);
// Dispatches the messages that are waiting, without waiting for more, until `stop` holds (asked
// before each); false when the quit message came (it stays pending for the next GetMessage).
// A long piece of work calls it now and then, so that the program's windows keep answering.
bool DispatchWaitingMessages(const std::function<bool()>& stop);

// Runs a nested loop until `finished` holds. The quit message ends it early and is posted
// again for the outer loop; the result is then false.
bool RunModalLoop(const std::function<bool()>& finished);
// Whether a nested loop is running: a dialog or a message box is open.
bool InModalLoop();

// Arms a one-shot timer (arming again replaces it). Returns the id, or 0 when refused.
unsigned SetTimer(WindowHandle window, unsigned id, unsigned milliseconds);
bool KillTimer(WindowHandle window, unsigned id);

// Real timers run on the wall clock. Clock timers fall due when the installed clock
// (ov::ReadLocalTime) has reached their arming time plus their delay: tests and the
// automation driver step the clock.
enum class TimerMode { Real, Clock };
void SetTimerMode(TimerMode mode);
// Test switch: SetTimer refuses every request while set.
void SetTimersRefused(bool refused);
// The delay a live timer was armed with (for tests).
std::optional<unsigned> TimerDelay(WindowHandle window, unsigned id);
struct TimerView {
    WindowHandle window = 0;
    unsigned id = 0;
    unsigned delay = 0;
};
// Every armed timer that has not fired yet (for tests and the driver).
std::vector<TimerView> ArmedTimers();

// Called when the queue is idle instead of waiting for input (the automation driver).
void SetIdleHandler(std::function<void()> handler);

}  // namespace wsys
