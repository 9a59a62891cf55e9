#include "wsys/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>

#include "wsys/runtime.h"

namespace wsys {
namespace {

namespace fs = std::filesystem;

// Longer titles are cut when read back; ours are short.
constexpr std::size_t kMaxTitle = 512;

// The entry files of this process's windows, open and locked, by window handle.
std::map<unsigned, int>& HeldEntries() {
    static std::map<unsigned, int> entries;
    return entries;
}

// Empty when there is no runtime directory: windows are then not registered.
fs::path RegistryDirectory() {
    std::string runtime = RuntimeDirectory();
    if (runtime.empty()) return {};
    fs::path directory = fs::path(runtime) / "windows";
    std::error_code ignored;
    fs::create_directories(directory, ignored);
    return directory;
}

std::string EntryName(int pid, unsigned handle) {
    return std::to_string(pid) + "-" + std::to_string(handle);
}

std::optional<RegisteredWindow> ParseEntryName(const std::string& name) {
    RegisteredWindow entry;
    const char* end = name.data() + name.size();
    auto [afterPid, pidError] = std::from_chars(name.data(), end, entry.pid);
    if (pidError != std::errc() || afterPid == end || *afterPid != '-') return std::nullopt;
    auto [afterHandle, handleError] = std::from_chars(afterPid + 1, end, entry.handle);
    if (handleError != std::errc() || afterHandle != end || entry.pid <= 0) return std::nullopt;
    return entry;
}

void Release(unsigned handle) {
    auto held = HeldEntries().find(handle);
    if (held == HeldEntries().end()) return;
    close(held->second);
    HeldEntries().erase(held);
}

// Whether `path` still names the file open as `fd` (an entry may be replaced meanwhile).
bool StillNames(const fs::path& path, int fd) {
    struct stat named {
    }, open{};
    return lstat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 &&
           named.st_ino == open.st_ino && named.st_dev == open.st_dev;
}

std::string ReadTitle(int fd) {
    std::string title(kMaxTitle, '\0');
    ssize_t got = pread(fd, title.data(), title.size(), 0);
    title.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return title;
}

// The title of a live entry. An entry that can be locked has no process holding it: it is
// removed, unless it was replaced by a live one in the meantime.
std::optional<std::string> LiveTitle(const fs::path& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> title;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) title = ReadTitle(fd);
    } else if (StillNames(path, fd)) {
        unlink(path.c_str());
    }
    close(fd);
    return title;
}

}  // namespace

// The new entry is written and locked under a temporary name, then renamed into place, so
// that every entry a reader finds is complete and already held.
void RegisterTopLevelWindow(unsigned handle, const std::string& title) {
    fs::path directory = RegistryDirectory();
    if (directory.empty()) return;
    std::string name = EntryName(getpid(), handle);
    fs::path temporary = directory / (name + ".new");
    unlink(temporary.c_str());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    bool written = flock(fd, LOCK_EX) == 0 &&
                   write(fd, title.data(), title.size()) == static_cast<ssize_t>(title.size()) &&
                   rename(temporary.c_str(), (directory / name).c_str()) == 0;
    if (!written) {
        unlink(temporary.c_str());
        close(fd);
        return;
    }
    Release(handle);
    HeldEntries()[handle] = fd;
}

void UnregisterTopLevelWindow(unsigned handle) {
    fs::path directory = RegistryDirectory();
    if (!directory.empty()) unlink((directory / EntryName(getpid(), handle)).c_str());
    Release(handle);
}

std::vector<RegisteredWindow> RegisteredWindows() {
    std::vector<RegisteredWindow> entries;
    fs::path directory = RegistryDirectory();
    if (directory.empty()) return entries;
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(directory, error)) {
        std::optional<RegisteredWindow> entry = ParseEntryName(file.path().filename().string());
        if (!entry) continue;
        std::optional<std::string> title = LiveTitle(file.path());
        if (!title) continue;
        entry->title = *title;
        entries.push_back(*entry);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.pid != b.pid ? a.pid < b.pid : a.handle < b.handle;
    });
    return entries;
}

std::vector<RegisteredWindow> OtherProgramsWindows() {
    std::vector<RegisteredWindow> entries = RegisteredWindows();
    std::erase_if(entries, [](const RegisteredWindow& e) { return e.pid == getpid(); });
    return entries;
}

}  // namespace wsys
