#pragma once

#include <string>

// The single-instance test: an exclusive lock on "<program>.lock" in the runtime directory,
// held for the life of the process.
namespace wsys {

// Returns true when no other process holds the lock of this program name; the lock is then
// held until the process ends (or ReleaseInstanceLock). A second claim in the same process
// returns true again.
bool ClaimSingleInstance(const std::string& programName);
void ReleaseInstanceLock(const std::string& programName);

}  // namespace wsys
