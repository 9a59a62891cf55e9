#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/scratch.h"

// Runs the desktop programs, the scheduler and the notebook, under the automation driver in a
// directory of their own, the way a user's session would run them, and collects what they
// printed.
namespace ov::test {

struct DriverRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // the JSON lines, in order
    std::string errors;

    // The lines that contain `text`.
    std::vector<std::string> LinesWith(const std::string& text) const;
    // The dumps of schedule windows that contain `text`, one per window and `dump`.
    std::vector<std::string> ScheduleDumps(const std::string& text) const;
};

// Whether any line of the run contains `text`.
bool Has(const DriverRun& run, const std::string& text);

struct RunOptions {
    // Variables set for the run (an empty value unsets one), after the sandbox's own. The run
    // reaches no session bus unless DBUS_SESSION_BUS_ADDRESS is given.
    std::map<std::string, std::string> environment;
    // See ProcessOptions: a run that cannot give the override up ends with kCannotDropOverride.
    bool withoutPermissionOverride = false;
    // Arguments instead of "--automate SCRIPT".
    std::optional<std::vector<std::string>> arguments;
};

// A program started by `SchedulerSandbox::Start`, running until `Finish`.
class StartedRun {
  public:
    explicit StartedRun(StartedProcess process) : process_(std::move(process)) {}

    bool WaitForOutput(const std::string& text,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return process_.WaitForOutput(text, limit);
    }
    void Signal(int signal) const { process_.Signal(signal); }
    // Waits for the end (killing the program after `limit`: exit code -1) and collects the
    // output.
    DriverRun Finish(std::chrono::milliseconds limit = std::chrono::seconds(30));

  private:
    StartedProcess process_;
};

class SchedulerSandbox {
  public:
    // A fresh directory (the program's current directory) with an empty data directory, so
    // that no SAMPLE.PAK is found unless the test puts one there.
    SchedulerSandbox();

    const std::string& Directory() const { return directory_; }
    std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::vector<std::uint8_t> ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Makes SAMPLE.PAK of the build available in the data directory.
    void ProvideSample() const;
    // Makes the build's user's manual available in the data directory, where Help finds it.
    void ProvideManual() const;

    // The scheduler. Its script sets the clock before its first command.
    DriverRun Run(const std::string& script, const RunOptions& options = {}) const;
    StartedRun Start(const std::string& script, const RunOptions& options = {}) const;
    // The notebook with these arguments as its command line (by default the start token). It
    // keeps no dates: a script that sets no clock runs at a fixed time.
    DriverRun RunNotebook(const std::string& script,
                          const std::vector<std::string>& arguments = {StartToken()}) const;
    StartedRun StartNotebook(const std::string& script, const RunOptions& options = {},
                             const std::vector<std::string>& arguments = {StartToken()}) const;
    static std::string StartToken();

  private:
    StartedRun StartProgram(const std::string& path, const std::string& script,
                            const RunOptions& options,
                            const std::vector<std::string>& extraArguments) const;

    const ScratchDirectory scratch_{"ov-e2e"};
    const std::string directory_ = scratch_.Path();
    mutable int runs_ = 0;
};

// A data file with no tasks and no terms, saved on `lastSaveDay` at `lastSaveMinute`.
std::vector<std::uint8_t> EmptyDataFile(std::uint16_t lastSaveDay, std::int16_t lastSaveMinute,
                                        std::uint16_t firstSaveDay = 0);

// A PDF file's text as `pdftotext -layout` reads it, with every run of blanks made one blank.
std::string PdfText(const std::string& path);

}  // namespace ov::test
