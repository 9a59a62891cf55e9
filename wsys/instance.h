#pragma once

#include <string>

// Single instances, by advisory locks that the kernel releases when their process ends: one
// per program on this desktop ("<program>.lock" in the runtime directory), and one per data
// directory (".orvandel.lock" in it), which also holds between sessions that have runtime
// directories of their own (two logins, a container, a home shared over the network).
namespace wsys {

// Returns true when no other process holds the lock of this program name; the lock is then
// held until the process ends (or ReleaseInstanceLock). A second claim in the same process
// returns true again.
bool ClaimSingleInstance(const std::string& programName);
void ReleaseInstanceLock(const std::string& programName);

// The same for the programs working on the data files of `directory`: true unless another
// process holds its lock. Where no lock can be taken (a read-only directory, a file system
// without locks) there is nothing to hold, and the answer is true.
bool ClaimDataDirectory(const std::string& directory);
void ReleaseDataDirectory(const std::string& directory);

}  // namespace wsys
