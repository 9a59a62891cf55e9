#include "tests/support/driver.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tests/support/session_bus.h"

extern char** environ;

namespace ov::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The inherited environment with the entries in place of those of the same names (the last
// entry of a name wins).
std::vector<std::string> WithEntries(const std::vector<std::string>& entries) {
    std::map<std::string, std::string> replaced;
    for (const std::string& entry : entries)
        replaced[NameOf(entry)] = entry;
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        if (replaced.count(NameOf(*e)) == 0) environment.emplace_back(*e);
    }
    for (const auto& [name, entry] : replaced)
        environment.push_back(entry);
    return environment;
}

}  // namespace

std::vector<std::string> DriverRun::LinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

SchedulerSandbox::SchedulerSandbox() {
    char pattern[] = "/tmp/ov-e2e-XXXXXX";
    directory_ = mkdtemp(pattern);
    fs::create_directories(directory_ + "/.share");
    fs::create_directories(directory_ + "/.run");
    fs::permissions(directory_ + "/.run", fs::perms::owner_all);
}

SchedulerSandbox::~SchedulerSandbox() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
}

void SchedulerSandbox::WriteFile(const std::string& name,
                                 const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> SchedulerSandbox::ReadFile(const std::string& name) const {
    std::string text = ReadAll(PathOf(name));
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool SchedulerSandbox::Exists(const std::string& name) const {
    return fs::exists(PathOf(name));
}

void SchedulerSandbox::ProvideSample() const {
    fs::copy_file(OV_SAMPLE_PAK, directory_ + "/.share/SAMPLE.PAK",
                  fs::copy_options::overwrite_existing);
}

DriverRun SchedulerSandbox::Run(const std::string& script,
                                const std::vector<std::string>& overrides) const {
    const std::string scriptPath = directory_ + "/.script";
    std::ofstream(scriptPath) << script;
    const std::string out = directory_ + "/.out", err = directory_ + "/.err";

    std::vector<std::string> own{
        "ORVANDEL_DATA_DIR=" + directory_ + "/.share",
        "ORVANDEL_RUNTIME_DIR=" + directory_ + "/.run",
        "ORVANDEL_PROFILE=" + directory_ + "/.win.ini",
        "XDG_RUNTIME_DIR=" + directory_ + "/.run",
        "QT_QPA_PLATFORM=offscreen",
        "DBUS_SESSION_BUS_ADDRESS=" + NoSessionBus(),
    };
    own.insert(own.end(), overrides.begin(), overrides.end());
    std::vector<std::string> environment = WithEntries(own);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string program = OV_DESKTOP_PATH, option = "--automate";
    std::vector<char*> argv{program.data(), option.data(), const_cast<char*>(scriptPath.c_str()),
                            nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());
    pid_t pid = 0;
    DriverRun run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::istringstream lines(ReadAll(out));
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    run.errors = ReadAll(err);
    return run;
}

std::vector<std::uint8_t> EmptyDataFile(std::uint16_t lastSaveDay, std::int16_t lastSaveMinute,
                                        std::uint16_t firstSaveDay) {
    std::vector<std::uint8_t> file(655 + 27, 0);
    auto word = [&](std::size_t at, std::uint16_t value) {
        file[at] = static_cast<std::uint8_t>(value & 0xFF);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    word(0, 12960);
    word(2, 20);
    word(4, 207);
    word(6, 207);
    word(111, firstSaveDay);
    word(113, lastSaveDay);
    word(161, static_cast<std::uint16_t>(lastSaveMinute));
    word(655 + 4, 10);
    word(655 + 6, 421);
    word(655 + 8, 1381);
    return file;
}

}  // namespace ov::test
