#include "tests/support/driver.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace ov::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Environment(const std::string& directory, const RunOptions& options) {
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::size_t equals = entry.find('=');
        if (equals != std::string::npos)
            variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    variables["ORVANDEL_DATA_DIR"] = directory + "/.share";
    variables["ORVANDEL_RUNTIME_DIR"] = directory + "/.run";
    variables["ORVANDEL_PROFILE"] = directory + "/.win.ini";
    variables["XDG_RUNTIME_DIR"] = directory + "/.run";
    variables["QT_QPA_PLATFORM"] = "offscreen";
    for (const auto& [name, value] : options.environment)
        variables[name] = value;
    std::vector<std::string> environment;
    for (const auto& [name, value] : variables) {
        if (!value.empty()) environment.push_back(name + "=" + value);
    }
    return environment;
}

// Root may read and write any file; without these two powers it meets permissions as any
// user does. They go from the bounding set, so the program does not get them back.
bool DropPermissionOverride() {
    return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
           prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

}  // namespace

std::vector<std::string> DriverRun::LinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

StartedRun::StartedRun(StartedRun&& other) noexcept
    : pid_(other.pid_),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)),
      exitCode_(other.exitCode_) {
    other.pid_ = -1;
}

StartedRun::~StartedRun() {
    if (pid_ > 0 && !exitCode_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool StartedRun::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadAll(out_).find(text) != std::string::npos) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return ReadAll(out_).find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void StartedRun::Signal(int signal) const {
    kill(pid_, signal);
}

DriverRun StartedRun::Finish(std::chrono::milliseconds limit) {
    DriverRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exitCode_ && pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            exitCode_ = -1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    run.exitCode = exitCode_.value_or(-1);
    std::istringstream lines(ReadAll(out_));
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    run.errors = ReadAll(err_);
    return run;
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
    fs::permissions(directory_, fs::perms::owner_all, ignored);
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
    return fs::exists(fs::symlink_status(PathOf(name)));
}

void SchedulerSandbox::ProvideSample() const {
    fs::copy_file(OV_SAMPLE_PAK, directory_ + "/.share/SAMPLE.PAK",
                  fs::copy_options::overwrite_existing);
}

StartedRun SchedulerSandbox::Start(const std::string& script, const RunOptions& options) const {
    const std::string run = std::to_string(++runs_);
    const std::string scriptPath = directory_ + "/.script" + run;
    std::ofstream(scriptPath) << script;
    const std::string out = directory_ + "/.out" + run, err = directory_ + "/.err" + run;

    std::vector<std::string> environment = Environment(directory_, options);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = OV_DESKTOP_PATH;
    std::vector<std::string> arguments =
        options.arguments.value_or(std::vector<std::string>{"--automate", scriptPath});
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 ||
            chdir(directory_.c_str()) != 0)
            _exit(127);
        if (options.withoutPermissionOverride && !DropPermissionOverride())
            _exit(kCannotDropOverride);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return StartedRun(pid, out, err);
}

DriverRun SchedulerSandbox::Run(const std::string& script, const RunOptions& options) const {
    return Start(script, options).Finish();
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
