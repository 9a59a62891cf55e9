/*
 * Drives ReplaceFile with real files in a scratch directory and looks at contents, permissions,
 * links and leftovers afterwards. A test lays out its files with Write, saves over "data" through
 * Replace and reads the outcome back with Read and Mode. An empty optional from Replace means the
 * save succeeded; otherwise it holds the problem. Besides "data" the tests watch "data.bak", the
 * backup, and "data.tmp", the scratch name, which must be gone afterwards.
 */
#include "foundation/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/scratch.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
  protected:
    std::string PathOf(const std::string& name) const { return (directory / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        // Makes the parents of a name such as "synced/real"; for a plain name the parent is the
        // scratch directory itself.
        fs::create_directories((directory / name).parent_path());
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the caller reads it or changes its mode.
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Follows links, so for a link this is the mode of the file it reaches.
    fs::perms Mode(const std::string& name) const { return fs::status(PathOf(name)).permissions(); }
    std::optional<ReplaceFailure> Replace(const std::string& text, bool backup = true) const {
        FileReplacement target{PathOf("data"), std::nullopt};
        if (backup) target.backupPath = PathOf("data.bak");
        auto bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        return ReplaceFile(target, std::span(bytes, text.size()));
    }

    const test::ScratchDirectory folder{"ov-atomicfile"};
    // Must stay below folder: members are initialised in the order of their declaration, and this
    // one reads folder.
    const fs::path directory = folder.Path();
};

// A scratch file left behind by an interrupted save may be a link to anything: only its name
// goes, the file it reaches is neither written nor given the data file's permissions.
TEST_F(AtomicFileTest, ALeftoverScratchNameNeverLeadsTheDataElsewhere) {
    const struct {
        const char* name;
        void (*make)(const fs::path& other, const fs::path& scratch);
    } cases[] = {
        {"symbolic link", [](const fs::path& other,
                             const fs::path& scratch) { fs::create_symlink(other, scratch); }},
        {"hard link", [](const fs::path& other,
                         const fs::path& scratch) { fs::create_hard_link(other, scratch); }},
        {"dangling link",
         [](const fs::path& other, const fs::path& scratch) {
             // Nothing is called "other.none", so a write that followed this link would create it;
             // the test looks for that file afterwards.
             fs::create_symlink(other.string() + ".none", scratch);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("data", "old");
        // The two files get different modes, 0600 here and 0740 for "other", so that permissions
        // applied to the wrong file show up.
        fs::permissions(PathOf("data"), fs::perms::owner_read | fs::perms::owner_write);
        Write("other", "someone else's");
        fs::permissions(PathOf("other"), fs::perms::owner_all | fs::perms::group_read);
        c.make(PathOf("other"), PathOf("data.tmp"));

        ASSERT_EQ(Replace("new"), std::nullopt);
        EXPECT_EQ(Read("other"), "someone else's");
        EXPECT_EQ(Mode("other"), fs::perms::owner_all | fs::perms::group_read);
        EXPECT_FALSE(fs::exists(PathOf("other.none")));
        EXPECT_FALSE(fs::is_symlink(PathOf("data")));
        EXPECT_EQ(Read("data"), "new");
        EXPECT_EQ(Mode("data"), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Read("data.bak"), "old");
        // Asks about the name itself. Without symlink_status a dangling link left in place would
        // count as not existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf("data.tmp"))));
        // The cases share one fixture, and a "data.bak" left by one could satisfy the check of the
        // next.
        fs::remove_all(directory);
        fs::create_directory(directory);
    }
}

// A file kept elsewhere through a link is replaced where it is, with its backup beside it;
// relative links are read from the link's own directory, and a chain of links is followed
// to its end, also when the file there does not exist yet.
TEST_F(AtomicFileTest, ALinkIsSavedThroughToTheFileItNames) {
    Write("synced/real", "old");
    fs::create_directory(directory / "links");
    // Read from "links" this reaches synced/real; read from the directory of "data" it would point
    // outside the scratch directory.
    fs::create_symlink("../synced/real", directory / "links" / "hop");
    fs::create_symlink(directory / "links" / "hop", directory / "data");
    ASSERT_EQ(Replace("new"), std::nullopt);
    ASSERT_EQ(Replace("newer"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(PathOf("data")));
    EXPECT_EQ(Read("synced/real"), "newer");
    // The second save turned "new" into the backup. It keeps the name asked for, "data.bak", but
    // takes the directory of the file reached.
    EXPECT_EQ(Read("synced/data.bak"), "new");
    EXPECT_FALSE(fs::exists(PathOf("data.bak")));
    // The link's text is joined to its directory as it stands, so the ".." remains in the result.
    EXPECT_EQ(LinkTarget(PathOf("data")), PathOf("links/../synced/real"));

    fs::remove(directory / "synced" / "real");
    fs::remove(directory / "synced" / "data.bak");
    ASSERT_EQ(Replace("first", false), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(PathOf("data")));
    EXPECT_EQ(Read("synced/real"), "first");

    // A link to itself has no end to reach, so LinkTarget gives back the path it was asked about.
    fs::create_symlink(directory / "loop", directory / "loop");
    EXPECT_EQ(LinkTarget(PathOf("loop")), PathOf("loop"));
}

TEST_F(AtomicFileTest, AReadOnlyFileIsRefusedAndLeftAlone) {
    Write("data", "old");
    // Renaming over a file needs write permission on its directory, not on the file, so this mode
    // alone would not stop a replacement made that way.
    fs::permissions(PathOf("data"), fs::perms::owner_read | fs::perms::group_read);
    std::optional<ReplaceFailure> failure = Replace("new");
    ASSERT_NE(failure, std::nullopt);
    EXPECT_EQ(failure->problem, ReplaceProblem::ReadOnly);
    EXPECT_EQ(Read("data"), "old");
    EXPECT_FALSE(fs::exists(PathOf("data.bak")));
    EXPECT_FALSE(fs::exists(PathOf("data.tmp")));
    EXPECT_FALSE(IsReadOnlyFile(PathOf("missing")));
}

}  // namespace
}  // namespace ov
