/*
 * Checks where a file name is searched for and which spelling comes back. The fixture makes "work"
 * the current directory and "share" the data directory, and the tests place files in them to see
 * which one wins.
 */
#include "wsys/filesearch.h"

#include "tests/wsys/files_fixture.h"

namespace wsys {
namespace {

class FileSearchTest : public test::TempDirectoryTest {
  protected:
    FileSearchTest() {
        previous = std::filesystem::current_path();
        std::filesystem::create_directories(directory / "work");
        std::filesystem::current_path(directory / "work");
        SetDataDirectory((directory / "share").string());
    }
    // Runs before the base destructor, so the process has left the temporary directory by the time
    // it is removed.
    ~FileSearchTest() override {
        std::filesystem::current_path(previous);
        SetDataDirectory("");
    }

    std::string Found(const std::string& name) { return SearchFile(name).value_or("(none)"); }

    std::filesystem::path previous;
};

// The result carries the spelling found on disk, not the one asked for. Once a match exists in
// "work", it hides the one in "share".
TEST_F(FileSearchTest, CurrentDirectoryFirstThenTheDataDirectoryIgnoringCase) {
    std::string shared = Make("share/SAMPLE.PAK").string();
    EXPECT_EQ(Found("sample.pak"), shared);
    std::string local = Make("work/Sample.Pak").string();
    EXPECT_EQ(Found("SAMPLE.PAK"), local);
    EXPECT_EQ(Found("TIMEDATA.PAK"), "(none)");
    EXPECT_EQ(Found(""), "(none)");
}

// Both spellings of the name are in "work", so ignoring case alone could return either.
TEST_F(FileSearchTest, AnExactSpellingWinsAndDirectoriesAreNotFiles) {
    Make("work/timedata.pak");
    std::string exact = Make("work/TIMEDATA.PAK").string();
    std::filesystem::create_directories(directory / "work" / "FIRST.NBK");
    EXPECT_EQ(Found("TIMEDATA.PAK"), exact);
    EXPECT_EQ(Found("first.nbk"), "(none)");
}

// Backslashes separate directories as slashes do. OTHER.NBK exists in "share", yet a name with a
// directory does not fall back to it.
TEST_F(FileSearchTest, NamesWithADirectoryAreLookedForThereOnly) {
    std::string notes = Make("notes/First.Nbk").string();
    Make("share/OTHER.NBK");
    EXPECT_EQ(Found("..\\notes\\FIRST.NBK"),
              (directory / "work" / ".." / "notes" / "First.Nbk").lexically_normal().string());
    EXPECT_EQ(Found((directory / "notes" / "first.nbk").string()), notes);
    EXPECT_EQ(Found("../notes/OTHER.NBK"), "(none)");
}

// For a program at /p/bin/x the expected directory is /p/share/orvandel if that exists, and /p/bin
// otherwise.
TEST_F(FileSearchTest, DefaultDataDirectoryIsBesideTheExecutable) {
    SetDataDirectory("");
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "orvandel";
    std::string expected = std::filesystem::is_directory(installed)
                               ? installed.lexically_normal().string()
                               : executable.parent_path().string();
    EXPECT_EQ(DataDirectory(), expected);
}

}  // namespace
}  // namespace wsys
