#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Runs the scheduler's desktop program under the automation driver in a directory of its own,
// the way a user's session would run, and collects what it printed.
namespace ov::test {

struct DriverRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // the JSON lines, in order
    std::string errors;

    // The lines that contain `text`.
    std::vector<std::string> LinesWith(const std::string& text) const;
};

struct RunOptions {
    // Variables set for the run (an empty value unsets one), after the sandbox's own.
    std::map<std::string, std::string> environment;
    // The program gets no power to override file permissions (as root has): a file it may not
    // read is then unreadable to it as to any user. A run that cannot give it up ends with
    // kCannotDropOverride.
    bool withoutPermissionOverride = false;
    // Arguments instead of "--automate SCRIPT".
    std::optional<std::vector<std::string>> arguments;
};

inline constexpr int kCannotDropOverride = 97;

// A program started by `SchedulerSandbox::Start`, running until `Finish`.
class StartedRun {
  public:
    StartedRun(pid_t pid, std::string out, std::string err)
        : pid_(pid), out_(std::move(out)), err_(std::move(err)) {}
    StartedRun(StartedRun&& other) noexcept;
    StartedRun(const StartedRun&) = delete;
    ~StartedRun();

    // Waits until the output holds `text`; false when the program ended first or the time ran
    // out.
    bool WaitForOutput(const std::string& text,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));
    void Signal(int signal) const;
    // Waits for the end and collects the output. A program still running after `limit` is
    // killed: its exit code is then -1.
    DriverRun Finish(std::chrono::milliseconds limit = std::chrono::seconds(30));

  private:
    pid_t pid_;
    std::string out_;
    std::string err_;
    std::optional<int> exitCode_;
};

class SchedulerSandbox {
  public:
    // A fresh directory (the program's current directory) with an empty data directory, so
    // that no SAMPLE.PAK is found unless the test puts one there.
    SchedulerSandbox();
    ~SchedulerSandbox();

    const std::string& Directory() const { return directory_; }
    std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::vector<std::uint8_t> ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Makes SAMPLE.PAK of the build available in the data directory.
    void ProvideSample() const;

    DriverRun Run(const std::string& script, const RunOptions& options = {}) const;
    StartedRun Start(const std::string& script, const RunOptions& options = {}) const;

  private:
    std::string directory_;
    mutable int runs_ = 0;
};

// A data file with no tasks and no terms, saved on `lastSaveDay` at `lastSaveMinute`.
std::vector<std::uint8_t> EmptyDataFile(std::uint16_t lastSaveDay, std::int16_t lastSaveMinute,
                                        std::uint16_t firstSaveDay = 0);

}  // namespace ov::test
