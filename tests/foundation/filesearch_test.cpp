/*
 * Checks file lookup by name, ignoring letter case, against real files in a temporary directory. A
 * name has to match in full, extension included, and a miss gives nullopt or moves on to the next
 * directory of the list.
 */
#include "foundation/filesearch.h"

#include "tests/wsys/files_fixture.h"

namespace ov {
namespace {

using FindInDirectoryTest = wsys::test::TempDirectoryTest;

TEST_F(FindInDirectoryTest, SeveralSpellingsOfANameGiveTheFirstInSortedOrder) {
    Make("b/TimeData.pak");
    // Uppercase letters sort before lowercase ones, so this spelling is first of the three
    // although it is made second.
    const std::string first = Make("b/TIMEDATA.pak").string();
    Make("b/timedata.PAK");
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(FindInDirectory((directory / "b").string(), "TimeData.PAK"), first);
    EXPECT_EQ(FindInDirectory((directory / "b").string(), "TIMEDATA"), std::nullopt);
}

TEST_F(FindInDirectoryTest, TheFirstDirectoryThatHasTheFileGivesItsNormalisedPath) {
    const std::string second = Make("second/sample.pak").string();
    const std::string first = Make("first/Sample.Pak").string();
    const std::string viaDots = (directory / "second" / ".." / "first").string();
    EXPECT_EQ(FindInDirectories({(directory / "none").string(), viaDots}, "SAMPLE.PAK"), first);
    EXPECT_EQ(FindInDirectories({(directory / "second").string(), viaDots}, "SAMPLE.PAK"), second);
    EXPECT_EQ(FindInDirectories({}, "SAMPLE.PAK"), std::nullopt);
    EXPECT_EQ(FindInDirectory(directory.string(), ""), std::nullopt);
}

}  // namespace
}  // namespace ov
