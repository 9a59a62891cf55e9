#pragma once

#include <string>
#include <vector>

// The top-level windows of all our programs on this desktop: one small file per window in
// "<runtime directory>/windows", named "<pid>-<handle>" and holding the title. Its process
// holds a lock on the file for as long as the window exists; an entry that nobody holds (its
// process ended, and its number may since belong to another process) is ignored and removed.
namespace wsys {

struct RegisteredWindow {
    int pid = 0;
    unsigned handle = 0;
    std::string title;
};

// Adds the window of this process, or updates its title.
void RegisterTopLevelWindow(unsigned handle, const std::string& title);
void UnregisterTopLevelWindow(unsigned handle);
// Every live entry, this process's own included, ordered by process and handle.
std::vector<RegisteredWindow> RegisteredWindows();
// The live entries of other processes.
std::vector<RegisteredWindow> OtherProgramsWindows();

}  // namespace wsys
