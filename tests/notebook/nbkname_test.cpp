/*
 * Checks how typed names become notebook file names. CompleteNotebookName and AddDefaultSpec both
 * add an extension, but only the first changes case, and ParseFileName turns a name into a full
 * path or refuses it.
 */
#include "notebook/nbkname.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace ovnb {
namespace {

// Only the last path component is looked at: the dot in "my.dir" is no extension, and directories
// keep their case. A trailing dot counts as an extension, so "notes." gets none.
TEST(NotebookNameTest, TheDefaultExtensionGoesOnANameWithoutOne) {
    struct Case {
        const char* typed;
        const char* completed;
    } cases[] = {
        {"notes", "NOTES.NBK"},
        {"notes.txt", "NOTES.TXT"},
        {"notes.", "NOTES."},
        {"my.dir/notes", "my.dir/NOTES.NBK"},
        {"Dir/sub/caf\xe9", "Dir/sub/CAF\xC9.NBK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompleteNotebookName(c.typed), c.completed) << c.typed;
}

TEST(NotebookNameTest, TheOpenDialogCompletesSpecsAndNames) {
    struct Case {
        const char* typed;
        SpecMode mode;
        const char* completed;
    } cases[] = {
        {"..", SpecMode::Wildcard, "../*.NBK"},
        {"sub/", SpecMode::Wildcard, "sub/*.NBK"},
        {"sub", SpecMode::Wildcard, "sub/*.NBK"},
        {"*.CRD", SpecMode::Wildcard, "*.CRD"},
        {"a?/x*", SpecMode::Wildcard, "a?/x*"},
        {"notes", SpecMode::Plain, "notes.NBK"},
        {"notes.txt", SpecMode::Plain, "notes.txt"},
        {"my.dir/notes", SpecMode::Plain, "my.dir/notes.NBK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddDefaultSpec(c.typed, c.mode), c.completed) << c.typed;
}

TEST(NotebookNameTest, ValidNamesGetTheirFullPath) {
    // A relative name is completed from the working directory, so the expected path is built from
    // it.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(ParseFileName("A.NBK"), std::string(cwd) + "/A.NBK");
    EXPECT_EQ(ParseFileName("/tmp/x/../B.NBK"), "/tmp/B.NBK");
    EXPECT_EQ(ParseFileName("/tmp/caf\xe9.NBK"), "/tmp/caf\xc3\xa9.NBK") << "UTF-8 on disk";
    for (const char* bad : {"", "dir/", "..", "a\tb.NBK", "/tmp/.", "sub/.NBK"})
        EXPECT_FALSE(ParseFileName(bad).has_value()) << bad;
    EXPECT_FALSE(ParseFileName(std::string(300, 'n')).has_value());
}

}  // namespace
}  // namespace ovnb
