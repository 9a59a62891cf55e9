#pragma once

#include <cstdint>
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
    // The dumps of schedule windows that contain `text`, one per window and `dump`.
    std::vector<std::string> ScheduleDumps(const std::string& text) const;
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

    DriverRun Run(const std::string& script) const;

  private:
    std::string directory_;
};

// A data file with no tasks and no terms, saved on `lastSaveDay` at `lastSaveMinute`.
std::vector<std::uint8_t> EmptyDataFile(std::uint16_t lastSaveDay, std::int16_t lastSaveMinute,
                                        std::uint16_t firstSaveDay = 0);

}  // namespace ov::test
