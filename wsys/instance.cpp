#include "wsys/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>

#include "wsys/runtime.h"

namespace wsys {
namespace {

// Open lock files by program name; closing the descriptor releases the lock.
std::map<std::string, int>& HeldLocks() {
    static std::map<std::string, int> locks;
    return locks;
}

}  // namespace

bool ClaimSingleInstance(const std::string& programName) {
    if (HeldLocks().contains(programName)) return true;
    std::string path = RuntimeDirectory() + "/" + programName + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file the test cannot be made; running is better than refusing.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    HeldLocks()[programName] = fd;
    return true;
}

void ReleaseInstanceLock(const std::string& programName) {
    auto found = HeldLocks().find(programName);
    if (found == HeldLocks().end()) return;
    close(found->second);
    HeldLocks().erase(found);
}

}  // namespace wsys
