/*
 * Checks reading and writing the profile, an INI file of sections and key=value lines. Each test
 * gets its own path in a temporary directory, and most write through WriteProfileString and
 * compare the file's exact bytes, so that comments, spacing and order are covered as well as
 * values. The last test checks how the path is chosen from the environment.
 */
#include "wsys/profile.h"

#include "tests/wsys/files_fixture.h"

namespace wsys {
namespace {

class ProfileTest : public test::TempDirectoryTest {
  protected:
    // The base class has made the directory by now. The "orvandel" part below it is not created
    // here, so the first write has to do that.
    ProfileTest() { SetProfilePath((directory / "orvandel" / "win.ini").string()); }
    ~ProfileTest() override { SetProfilePath(""); }

    // Binary mode shows line ends as they are stored. A missing file reads as an empty string.
    std::string Contents() {
        std::ifstream in(ProfilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ProfileTest, MissingFileGivesTheFallbackAndWritingCreatesIt) {
    EXPECT_EQ(GetProfileString("windows", "device", "none"), "none");
    ASSERT_TRUE(WriteProfileString("windows", "device", "PostScript,pdf,FILE:"));
    // Section and key are found in any case, while the value comes back exactly as written.
    EXPECT_EQ(GetProfileString("Windows", "DEVICE", "none"), "PostScript,pdf,FILE:");
    EXPECT_EQ(Contents(), "[windows]\ndevice=PostScript,pdf,FILE:\n");
}

TEST_F(ProfileTest, WritesReplaceOrAddInPlaceAndKeepTheRest) {
    Make("orvandel/win.ini",
         "; the user's own notes\r\n[windows]\r\ndevice = "
         "Laser,lp,LPT1:\r\n\r\n[ports]\r\nCOM1:=9600,n,8,1\r\n");
    EXPECT_EQ(GetProfileString("windows", "device", ""), "Laser,lp,LPT1:");
    EXPECT_EQ(GetProfileString("ports", "com1:", ""), "9600,n,8,1");
    EXPECT_EQ(GetProfileString("ports", "device", "-"), "-");
    // A new key goes after the section's last entry and before the blank line, so it stays with
    // its section.
    ASSERT_TRUE(WriteProfileString("windows", "Modem", "ATDT,1"));
    ASSERT_TRUE(WriteProfileString("ports", "COM1:", "2400,n,8,1"));
    // Only the changed line differs, blanks around "device =" included, except that all line ends
    // are now plain newlines.
    EXPECT_EQ(Contents(),
              "; the user's own notes\n[windows]\ndevice = "
              "Laser,lp,LPT1:\nModem=ATDT,1\n\n[ports]\nCOM1:=2400,n,8,1\n");
}

TEST_F(ProfileTest, EntriesThatWouldNotReadBackAreRefused) {
    ASSERT_TRUE(WriteProfileString("windows", "Modem", "ATDT"));
    // Read back, the line break would end the value and open a section. An equals sign in a key or
    // a bracket in a section name would likewise split the line in the wrong place.
    EXPECT_FALSE(WriteProfileString("windows", "Modem", "ATDT\n[ports]"));
    EXPECT_FALSE(WriteProfileString("windows", "a=b", "1"));
    EXPECT_FALSE(WriteProfileString("win]dows", "Modem", "1"));
    EXPECT_FALSE(WriteProfileString("windows", "", "1"));
    EXPECT_EQ(Contents(), "[windows]\nModem=ATDT\n");
}

// A profile is read and written whole, far past the 64 KiB of old; one too large to be a
// profile is refused rather than cut, and stays as it was.
TEST_F(ProfileTest, LongProfilesKeepTheirTailAndOversizedOnesAreLeftAlone) {
    const std::string tail = "\n[late]\nkey=value\n";
    // The filler is 71680 bytes, so the [late] section lies wholly past 65536 and is lost if
    // reading or rewriting stops there.
    std::string longer = "[windows]\ndevice=first\n" + std::string(70 * 1024, ';') + tail;
    Make("orvandel/win.ini", longer);
    EXPECT_EQ(GetProfileString("late", "key", "unread"), "value");
    ASSERT_TRUE(WriteProfileString("windows", "device", "second"));
    EXPECT_EQ(Contents(), "[windows]\ndevice=second\n" + std::string(70 * 1024, ';') + tail);

    std::string oversized = "[windows]\ndevice=first\n" + std::string(1024 * 1024, ';') + tail;
    Make("orvandel/win.ini", oversized);
    // The key stands near the start of the file, yet the fallback is expected: no part of an
    // oversized profile is used.
    EXPECT_EQ(GetProfileString("windows", "device", "unread"), "unread");
    EXPECT_FALSE(WriteProfileString("windows", "device", "second"));
    EXPECT_EQ(Contents(), oversized);
}

// The profile is replaced through a scratch file: a link kept in its place (a managed set of
// dotfiles) stays a link to the file that gets the new contents.
TEST_F(ProfileTest, AProfileKeptElsewhereThroughALinkIsWrittenThere) {
    std::filesystem::path real = Make("dotfiles/win.ini", "[windows]\ndevice=first\n");
    std::filesystem::create_directories(directory / "orvandel");
    std::filesystem::create_symlink(real, ProfilePath());
    // Writing must follow the link. Renaming a scratch file over the link itself would leave the
    // real file with its old contents.
    ASSERT_TRUE(WriteProfileString("windows", "device", "second"));
    EXPECT_TRUE(std::filesystem::is_symlink(ProfilePath()));
    std::ifstream in(real);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[windows]\ndevice=second\n");
}

TEST_F(ProfileTest, DefaultPathFollowsTheEnvironment) {
    SetProfilePath("");
    const char* saved = getenv("ORVANDEL_PROFILE");
    // Copied at once, because changing the environment may invalidate the pointer that getenv
    // returned.
    std::string savedValue = saved != nullptr ? saved : "";
    unsetenv("ORVANDEL_PROFILE");
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(ProfilePath(), "/xdg/config/orvandel/win.ini");
    // Both variables are set now, and ORVANDEL_PROFILE wins. It names the file itself, whereas
    // XDG_CONFIG_HOME names a directory to which the rest is added.
    setenv("ORVANDEL_PROFILE", "/elsewhere/test.ini", 1);
    EXPECT_EQ(ProfilePath(), "/elsewhere/test.ini");
    // Unset and empty are different states, so a variable that was missing before is removed again
    // rather than set to an empty value.
    if (saved != nullptr)
        setenv("ORVANDEL_PROFILE", savedValue.c_str(), 1);
    else
        unsetenv("ORVANDEL_PROFILE");
}

}  // namespace
}  // namespace wsys
