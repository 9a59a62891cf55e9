#pragma once

// The scheduler's desktop program: start-up in its fixed order, then the message loop.
namespace ov {

// Returns the exit code: the quit message's code, or 0 when start-up was refused or failed.
int RunScheduler(int argc, char** argv);

}  // namespace ov
