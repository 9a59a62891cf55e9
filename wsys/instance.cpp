#include "wsys/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "wsys/runtime.h"

namespace wsys {
namespace {

constexpr const char* kDataDirectoryLock = ".orvandel.lock";

struct HeldLock {
    int fd = -1;
    pid_t owner = 0;  // a forked child holds none of its parent's locks
};

// Open lock files by path; closing the descriptor releases the lock.
std::map<std::string, HeldLock>& HeldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

// False only when another process holds the lock on `path`: without a lock file, or on a file
// system that refuses locks, the test cannot be made, and running is better than refusing.
bool ClaimLock(const std::string& path) {
    auto held = HeldLocks().find(path);
    if (held != HeldLocks().end() && held->second.owner == getpid()) return true;
    // Read and write, as locks over the network need; never through a link.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return !heldElsewhere;
    }
    HeldLocks()[path] = HeldLock{fd, getpid()};
    return true;
}

void ReleaseLock(const std::string& path) {
    auto found = HeldLocks().find(path);
    if (found == HeldLocks().end()) return;
    close(found->second.fd);
    HeldLocks().erase(found);
}

std::string InstanceLockPath(const std::string& programName) {
    return RuntimeDirectory() + "/" + programName + ".lock";
}

std::string DataDirectoryLockPath(const std::string& directory) {
    std::string base = directory.empty() ? "." : directory;
    return base.back() == '/' ? base + kDataDirectoryLock : base + "/" + kDataDirectoryLock;
}

}  // namespace

bool ClaimSingleInstance(const std::string& programName) {
    // Without a runtime directory of its own the test cannot be made.
    if (RuntimeDirectory().empty()) return true;
    return ClaimLock(InstanceLockPath(programName));
}

void ReleaseInstanceLock(const std::string& programName) {
    ReleaseLock(InstanceLockPath(programName));
}

bool ClaimDataDirectory(const std::string& directory) {
    return ClaimLock(DataDirectoryLockPath(directory));
}

void ReleaseDataDirectory(const std::string& directory) {
    ReleaseLock(DataDirectoryLockPath(directory));
}

}  // namespace wsys
