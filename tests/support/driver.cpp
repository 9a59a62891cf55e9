/*
 * Runs the desktop and notebook programs as child processes inside a sandbox directory and turns
 * their output into lines that tests can search. The Start and Run methods all lead to
 * StartProgram, which writes the script to a file, composes the environment and starts the
 * process; StartedRun::Finish then collects the exit status and output. Files a run should find
 * must be put in the sandbox before it starts. The last functions stand apart: one makes an empty
 * data file, the other extracts the text of a PDF.
 */
#include "tests/support/driver.h"

#include "foundation/starttoken.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/session_bus.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers see no difference between
// missing and empty.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The inherited environment with the sandbox's directories and the run's own variables.
std::vector<std::string> Environment(const std::string& directory, const RunOptions& options) {
    std::map<std::string, std::string> variables = {
        {"ORVANDEL_DATA_DIR", directory + "/.share"},
        {"ORVANDEL_RUNTIME_DIR", directory + "/.run"},
        {"ORVANDEL_PROFILE", directory + "/.win.ini"},
        {"XDG_RUNTIME_DIR", directory + "/.run"},
        {"QT_QPA_PLATFORM", "offscreen"},
        // A run reaches a session bus only when the test gives one.
        {"DBUS_SESSION_BUS_ADDRESS", NoSessionBus()},
    };
    // The test's own variables come second and so replace the sandbox's defaults of the same name.
    for (const auto& [name, value] : options.environment)
        variables[name] = value;
    std::vector<std::string> environment;
    for (std::string& entry : EnvironmentWithout({})) {
        // An inherited entry is dropped when its name is set above; otherwise the child would
        // receive that name twice.
        if (variables.count(entry.substr(0, entry.find('='))) == 0)
            environment.push_back(std::move(entry));
    }
    for (const auto& [name, value] : variables) {
        // An empty value leaves the variable out altogether. As the inherited entry is already
        // dropped, a test can unset a variable by giving it "".
        if (!value.empty()) environment.push_back(name + "=" + value);
    }
    return environment;
}

// Whether the script sets the driver's clock before its first command (among the `answer`
// lines for start-up's boxes): without that the run starts at the wall clock's time.
bool SetsItsClock(const std::string& script) {
    // Blank lines, # comments and answer lines are passed over, and the first other line decides.
    // "answer ..." followed by "clock ..." gives true, any other command before the clock gives
    // false, and so does an empty script.
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, 6, "clock ") == 0) return true;
        if (line.compare(start, 7, "answer ") != 0) return false;
    }
    return false;
}

}  // namespace

bool Has(const DriverRun& run, const std::string& text) {
    return !run.LinesWith(text).empty();
}

std::vector<std::string> DriverRun::LinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

std::vector<std::string> DriverRun::ScheduleDumps(const std::string& text) const {
    std::vector<std::string> dumps;
    // Both texts must stand in the same output line, as each dump is one line; an empty text
    // selects every dump of the class.
    for (const std::string& line : LinesWith("\"class\": \"ScheduleClass\"")) {
        if (line.find(text) != std::string::npos) dumps.push_back(line);
    }
    return dumps;
}

DriverRun StartedRun::Finish(std::chrono::milliseconds limit) {
    const ProcessResult result = process_.Finish(limit);
    DriverRun run;
    run.exitCode = result.status;
    std::istringstream lines(result.out);
    // Blank lines within the output are kept, but a final newline adds no empty line at the end.
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    run.errors = result.errors;
    return run;
}

SchedulerSandbox::SchedulerSandbox() {
    fs::create_directories(directory_ + "/.share");
    fs::create_directories(directory_ + "/.run");
    // This directory also serves as XDG_RUNTIME_DIR, which the XDG specification requires to be
    // accessible to its owner alone.
    fs::permissions(directory_ + "/.run", fs::perms::owner_all);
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
    // The link itself is examined, not its target, so a dangling symbolic link counts as existing.
    return fs::exists(fs::symlink_status(PathOf(name)));
}

void SchedulerSandbox::ProvideSample() const {
    // Overwriting lets a test call this again to restore a sample that a run has changed.
    fs::copy_file(OV_SAMPLE_PAK, directory_ + "/.share/SAMPLE.PAK",
                  fs::copy_options::overwrite_existing);
}

void SchedulerSandbox::ProvideManual() const {
    // Unlike the sample, this can be done once per sandbox: creating the link again throws because
    // the name is taken.
    fs::create_directory_symlink(OV_MANUAL_DIR, directory_ + "/.share/manual");
}

StartedRun SchedulerSandbox::StartProgram(const std::string& path, const std::string& script,
                                          const RunOptions& options,
                                          const std::vector<std::string>& extraArguments) const {
    // With arguments of the test's own the script is not passed to the program, so its clock does
    // not matter. A failed check is recorded but the run still goes ahead.
    if (!options.arguments) {
        EXPECT_TRUE(SetsItsClock(script)) << "a script begins with its clock:\n" << script;
    }
    // A fresh number for each run keeps the script files apart, so a second program can start
    // while the first is still using its own.
    const std::string tag = std::to_string(++runs_);
    const std::string scriptPath = directory_ + "/.script" + tag;
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the process starts.
    std::ofstream(scriptPath) << script;
    std::vector<std::string> arguments{path};
    for (const std::string& argument :
         options.arguments.value_or(std::vector<std::string>{"--automate", scriptPath}))
        arguments.push_back(argument);
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    return StartedRun(StartProcess(arguments, Environment(directory_, options), directory_,
                                   ProcessOptions{options.withoutPermissionOverride, tag, ""}));
}

StartedRun SchedulerSandbox::Start(const std::string& script, const RunOptions& options) const {
    return StartProgram(OV_DESKTOP_PATH, script, options, {});
}

DriverRun SchedulerSandbox::Run(const std::string& script, const RunOptions& options) const {
    return Start(script, options).Finish();
}

DriverRun SchedulerSandbox::RunNotebook(const std::string& script,
                                        const std::vector<std::string>& arguments) const {
    return StartNotebook(script, {}, arguments).Finish();
}

// The clock line put in front also satisfies the check in StartProgram, so notebook scripts may
// leave it out.
StartedRun SchedulerSandbox::StartNotebook(const std::string& script, const RunOptions& options,
                                           const std::vector<std::string>& arguments) const {
    // A clock line of the script's own comes later and wins.
    return StartProgram(OV_NOTEBOOK_PATH, "clock 2026-07-20 12:00\n" + script, options, arguments);
}

std::string SchedulerSandbox::StartToken() {
    return std::string(kNotebookStartToken);
}

std::vector<std::uint8_t> EmptyDataFile(std::uint16_t lastSaveDay, std::int16_t lastSaveMinute,
                                        std::uint16_t firstSaveDay) {
    // A header of 655 bytes and one nameless activity of 27, 682 in all. The offsets below match
    // the order in FileImage::Bytes; the term and task counts at 101 and 103 stay zero.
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
    // Duration, earliest begin and latest end of the assumptions, which lie 4, 6 and 8 bytes into
    // the activity.
    word(655 + 4, 10);
    word(655 + 6, 421);
    word(655 + 8, 1381);
    return file;
}

std::string PdfText(const std::string& path) {
    // The tool's error output is discarded, so a PDF it cannot read yields an empty text.
    FILE* pipe = popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    std::string text;
    // The character is held as an int so that a byte of 0xFF is not taken for EOF.
    for (int c; pipe != nullptr && (c = std::fgetc(pipe)) != EOF;) {
        // Runs of spaces shrink to one, so a search does not depend on the column widths that
        // -layout reproduces; line breaks stay.
        if (c == ' ' && !text.empty() && text.back() == ' ') continue;
        text += static_cast<char>(c);
    }
    if (pipe != nullptr) pclose(pipe);
    return text;
}

}  // namespace ov::test
