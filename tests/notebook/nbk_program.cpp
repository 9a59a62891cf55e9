/*
 * Runs the notebook program inside the test process, with a scratch directory as current directory
 * and win.ini there as profile. A test writes its profile and notebook files first, then calls
 * Run, which plays a script and splits the driver's output into lines for LinesWith to search.
 * These settings and the program's state belong to the process, so they are reset before and after
 * a test.
 */
#include "tests/notebook/nbk_program.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "foundation/starttoken.h"
#include "notebook/program.h"
#include "notebook/startup.h"
#include "wsys/automation.h"
#include "wsys/profile.h"

namespace ovnb::test {

namespace fs = std::filesystem;

NotebookProgramTest::NotebookProgramTest() : previousDirectory_(fs::current_path()) {
    ResetProgram();
    fs::current_path(directory);
    wsys::SetProfilePath((directory / "win.ini").string());
}

NotebookProgramTest::~NotebookProgramTest() {
    ResetProgram();
    wsys::SetProfilePath("");
    // Members are destroyed after this body, so the process has left the directory before scratch
    // goes.
    fs::current_path(previousDirectory_);
}

void NotebookProgramTest::WriteProfile(const std::string& text) const {
    std::ofstream(directory / "win.ini") << text;
}

void NotebookProgramTest::WriteFile(const std::string& name,
                                    const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(directory / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void NotebookProgramTest::Run(const std::string& script) {
    const fs::path path = directory / "script.txt";
    // The notebook keeps no dates: a script that sets no clock runs at a fixed time.
    std::ofstream(path) << "clock 2026-07-20 12:00\n" << script;
    std::ostringstream out;
    const int code = wsys::RunAutomation(
        path.string(), [] { return RunNotebook(std::string(ov::kNotebookStartToken)); }, out);
    EXPECT_EQ(code, 0);
    // A run replaces the lines of the one before, even when its exit code was not 0.
    lines.clear();
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
}

std::vector<std::string> NotebookProgramTest::LinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace ovnb::test
