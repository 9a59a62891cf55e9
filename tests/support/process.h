#pragma once

#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Runs a program as a user's shell would and collects what it printed.
namespace ov::test {

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string errors;
};

struct ProcessOptions {
    // The program gets no power to override file permissions (as root has): a file it may not
    // read is then unreadable to it as to any user. A process that cannot give it up ends at
    // once with kCannotDropOverride.
    bool withoutPermissionOverride = false;
    // Its output goes to `directory`/.out<tag> and .err<tag>, so that programs side by side in
    // one directory keep theirs apart.
    std::string tag;
    // The program's wall clock starts at this local time ("YYYY-MM-DD HH:MM:SS"), through
    // faketime's library: for programs that run without the automation driver's clock.
    std::string clockStart;
};

inline constexpr int kCannotDropOverride = 97;

// A program running until `Finish`; killed if it is still running when this goes.
class StartedProcess {
  public:
    StartedProcess(pid_t pid, std::string out, std::string err)
        : pid_(pid), out_(std::move(out)), err_(std::move(err)) {}
    StartedProcess(StartedProcess&& other) noexcept;
    StartedProcess(const StartedProcess&) = delete;
    ~StartedProcess();

    // Waits until its standard output holds `text`; false when it ended first or the time ran
    // out.
    bool WaitForOutput(const std::string& text,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));
    void Signal(int signal) const;
    // Waits for the end and collects the output. A program still running after `limit` is
    // killed: its status is then -1.
    ProcessResult Finish(std::chrono::milliseconds limit = std::chrono::seconds(30));

  private:
    // Whether it ended; its status is then kept.
    bool Ended();

    pid_t pid_;
    std::string out_;
    std::string err_;
    std::optional<int> status_;
};

// Starts `arguments` (the program's path first) in `directory` with exactly `environment`
// ("NAME=value" entries).
StartedProcess StartProcess(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment,
                            const std::string& directory, const ProcessOptions& options = {});

// The same, waiting for its end.
ProcessResult RunProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& directory,
                         const ProcessOptions& options = {});

// This process's environment without the named variables.
std::vector<std::string> EnvironmentWithout(std::initializer_list<std::string_view> names);

}  // namespace ov::test
