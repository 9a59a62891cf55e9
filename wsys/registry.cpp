#include "wsys/registry.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>

#include "wsys/runtime.h"

namespace wsys {
namespace {

namespace fs = std::filesystem;

// Longer titles are cut when read back; ours are short.
constexpr std::size_t kMaxTitle = 512;

fs::path RegistryDirectory() {
    fs::path directory = fs::path(RuntimeDirectory()) / "windows";
    std::error_code ignored;
    fs::create_directories(directory, ignored);
    return directory;
}

std::string EntryName(int pid, unsigned handle) {
    return std::to_string(pid) + "-" + std::to_string(handle);
}

bool ProcessRuns(int pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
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

std::string ReadTitle(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string title(kMaxTitle, '\0');
    in.read(title.data(), static_cast<std::streamsize>(title.size()));
    title.resize(static_cast<std::size_t>(in.gcount()));
    return title;
}

}  // namespace

void RegisterTopLevelWindow(unsigned handle, const std::string& title) {
    fs::path directory = RegistryDirectory();
    std::string name = EntryName(getpid(), handle);
    fs::path temporary = directory / (name + ".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << title;
        if (!out) return;
    }
    std::error_code ignored;
    fs::rename(temporary, directory / name, ignored);
}

void UnregisterTopLevelWindow(unsigned handle) {
    std::error_code ignored;
    fs::remove(RegistryDirectory() / EntryName(getpid(), handle), ignored);
}

std::vector<RegisteredWindow> RegisteredWindows() {
    std::vector<RegisteredWindow> entries;
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(RegistryDirectory(), error)) {
        std::optional<RegisteredWindow> entry = ParseEntryName(file.path().filename().string());
        if (!entry) continue;
        if (!ProcessRuns(entry->pid)) {
            std::error_code ignored;
            fs::remove(file.path(), ignored);
            continue;
        }
        entry->title = ReadTitle(file.path());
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
