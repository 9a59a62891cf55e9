#include "wsys/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>

#include "wsys/runtime.h"

namespace wsys {
namespace {

struct HeldLock {
    int fd = -1;
    pid_t owner = 0;  // a forked child holds none of its parent's locks
};

// Open lock files by program name; closing the descriptor releases the lock.
std::map<std::string, HeldLock>& HeldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

}  // namespace

bool ClaimSingleInstance(const std::string& programName) {
    auto held = HeldLocks().find(programName);
    if (held != HeldLocks().end() && held->second.owner == getpid()) return true;
    std::string path = RuntimeDirectory() + "/" + programName + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file the test cannot be made; running is better than refusing.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    HeldLocks()[programName] = HeldLock{fd, getpid()};
    return true;
}

void ReleaseInstanceLock(const std::string& programName) {
    auto found = HeldLocks().find(programName);
    if (found == HeldLocks().end()) return;
    close(found->second.fd);
    HeldLocks().erase(found);
}

}  // namespace wsys
