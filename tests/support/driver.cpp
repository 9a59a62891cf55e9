#include "tests/support/driver.h"

#include "tests/support/process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ov::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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

DriverRun SchedulerSandbox::Run(const std::string& script) const {
    const std::string scriptPath = directory_ + "/.script";
    std::ofstream(scriptPath) << script;
    std::vector<std::string> environment = EnvironmentWithout({});
    environment.push_back("ORVANDEL_DATA_DIR=" + directory_ + "/.share");
    environment.push_back("ORVANDEL_RUNTIME_DIR=" + directory_ + "/.run");
    environment.push_back("ORVANDEL_PROFILE=" + directory_ + "/.win.ini");
    environment.push_back("XDG_RUNTIME_DIR=" + directory_ + "/.run");
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    const ProcessResult result =
        RunProcess({OV_DESKTOP_PATH, "--automate", scriptPath}, environment, directory_);
    DriverRun run;
    run.exitCode = result.status;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    run.errors = result.errors;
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
