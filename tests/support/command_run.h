#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Random sequences of the scheduler's commands, given to its main window on the offscreen
// platform as a user gives them: moving between days, events and views; inserting activities
// (one-time and recurring, by every kind of rule); refining them in the define dialog, an
// occurrence as Standard, Exception or Cancelled, stepping with Prior and Next, changing its
// fields, date and rule; juggling; F2, F3 and Space; deleting, with the questions answered at
// random; and the clock going on by minutes and days, so that the minute's saves and their
// archive pass come too.
//
// After every command the store must be sound (tests/support/store_check.h) and the program
// must not have ended. Every `restartEvery` commands the program saves and starts again from
// the file it wrote (the saved store is loaded into a fresh one), which must hold the same.
namespace ov::test {

struct CommandRunReport {
    int commands = 0;  // commands given
    int restarts = 0;
    // What went wrong, with the commands given since the last restart; empty when all held.
    std::vector<std::string> problems;
};

// Needs the window system started on the offscreen platform and no scheduler window open.
// Works in a data directory of its own in the system's scratch folder, removed at the end.
// Starts from an empty store, or from the data file image `start` when there is one.
CommandRunReport RunRandomCommands(unsigned seed, int commands, int restartEvery,
                                   std::span<const std::uint8_t> start = {});

}  // namespace ov::test
