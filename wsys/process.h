#pragma once

#include <optional>
#include <string>
#include <vector>

#include "wsys/types.h"

// Programs this one runs and waits for without blocking its window: each runs with nothing on
// its standard input and its words as they are (no shell); when it ends, the window is posted
// a User message with the process's number in wParam, and TakeProcessEnd tells how it ended.
namespace wsys {

struct ProcessEnd {
    bool started = true;   // false: it could not be started (`error` is the errno)
    bool crashed = false;  // ended by a signal
    int exitCode = 0;
    int error = 0;
    std::string output;  // what it printed, standard output and error (its last 16 KiB)
};

// Its number (never 0), or 0 when `command` is empty.
unsigned StartProcess(const std::vector<std::string>& command, WindowHandle notify);
// How the process ended, once, after its message came; nothing while it runs.
std::optional<ProcessEnd> TakeProcessEnd(unsigned process);
// Waits for its end for at most `milliseconds` (its message is posted all the same); false when
// it still runs then.
bool WaitForProcess(unsigned process, int milliseconds);
// Whether any process started so is still running or its end not yet taken (the driver's
// `await processes`).
bool AnyProcessPending();

}  // namespace wsys
