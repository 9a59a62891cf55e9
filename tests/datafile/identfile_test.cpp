// The UIDs of the activities live beside the data file: kept across edits, saves and loads,
// made afresh once when their file is lost or does not match.
#include "datafile/identfile.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "datafile/pakload.h"
#include "engine/deletion.h"
#include "engine/sched.h"
#include "foundation/clock.h"
#include "foundation/link.h"
#include "foundation/today.h"
#include "store/actchain.h"
#include "store/identity.h"
#include "store/utilacts.h"
#include "tests/datafile/fixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// Runs with a clock that stands still, so the modification times of identities can be compared
// exactly.
class IdentityFileTest : public DataFileTest {
  protected:
    void SetUp() override {
        DataFileTest::SetUp();
        InstallClock(&clock);
    }
    void TearDown() override {
        // The clock is a member of this fixture, so the installed pointer has to go before the
        // object does.
        InstallClock(nullptr);
        DataFileTest::TearDown();
    }

    // The identities of the store by the titles of their activities.
    static std::map<std::string, Identity> ByTitle() {
        // Keyed by exact title, so "Alpha" and "alpha" stay apart, while two activities of the
        // same title would share one place. The changed Walk adds none: the rich store gives six
        // identities, not seven.
        std::map<std::string, Identity> identities;
        for (const IdentifiedActivity& activity : IdentifiedActivities()) {
            const std::optional<Identity> identity = IdentityOf(activity.activity);
            EXPECT_TRUE(identity);
            if (identity) identities[ActivityName(activity.activity)] = *identity;
        }
        return identities;
    }

    static std::map<std::string, std::string> UidsByTitle() {
        std::map<std::string, std::string> uids;
        for (const auto& [title, identity] : ByTitle())
            uids[title] = identity.uid;
        return uids;
    }

    // Gives 0 when no identified activity has exactly this title; upper and lower case count as
    // different.
    static LocalRef EntryOf(const std::string& title) {
        for (const IdentifiedActivity& activity : IdentifiedActivities()) {
            if (ActivityName(activity.activity) == title)
                return FindEntryAnywhere(activity.activity);
        }
        return 0;
    }

    // The rich store loaded and saved once with new UIDs.
    std::map<std::string, std::string> LoadAndSave() {
        // A load into a store that is already loaded ends the program, so callers that come here
        // repeatedly need the store emptied first.
        FreshStore();
        EXPECT_EQ(LoadFile(RichImage()), Outcome::Loaded);
        // ReadIdentityFile returns true when it had to make new UIDs and false when the file
        // answered for the whole store. Here it must be true, so no matching TIMEDATA.UID may be
        // lying in the directory.
        EXPECT_TRUE(ReadIdentityFile(data)) << "every UID is new";
        EXPECT_TRUE(Save());
        return UidsByTitle();
    }

    // The data file loaded again, with its identities.
    bool ReloadWithIdentities() {
        EXPECT_EQ(Reload(), Outcome::Loaded);
        return ReadIdentityFile(data);
    }

    // Noon of the same day that the base fixture sets as Today.
    FixedClock clock{LocalTime{2026, 7, 13, 12, 0}};
};

TEST_F(IdentityFileTest, EachActivityKeepsItsUidAcrossEditsSavesAndLoads) {
    const std::map<std::string, std::string> uids = LoadAndSave();
    EXPECT_EQ(uids.size(), 6u) << "two tasks and four one-time activities";
    // Save() has written the UID file along with the data file; no separate call was made.
    EXPECT_TRUE(fs::exists(PathOf("TIMEDATA.UID")));
    EXPECT_FALSE(ReloadWithIdentities()) << "the file matches the data file";
    EXPECT_EQ(UidsByTitle(), uids);

    // A new title, another day, a new duration; one activity deleted.
    Handle gamma = EntryActivity(EntryOf("Gamma"));
    AssignName(NameHandle(LockRecord(gamma)), "Delta", status);
    UnlockRecord(gamma);
    // The list is ordered by title, so the renamed activity has to be put in its new place. Day(1)
    // is the day Gamma stands on.
    ResortActivity(gamma, Day(1));
    // "alpha" goes from Tuesday to Wednesday, which must count as a change to the same activity
    // and not as a new one.
    ASSERT_NE(MoveEntryToDay(EntryOf("alpha"), Day(2), status), 0);
    Handle alpha = EntryActivity(EntryOf("Alpha"));
    SetDuration(LockRecord(alpha), 90);
    UnlockRecord(alpha);
    DeleteActivityEntry(EntryOf("beta"));
    ASSERT_TRUE(Save());

    EXPECT_FALSE(ReloadWithIdentities());
    const std::map<std::string, Identity> after = ByTitle();
    // Six activities less the deleted "beta".
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after.at("Delta").uid, uids.at("Gamma"));
    for (const char* title : {"Delta", "alpha", "Alpha"}) {
        // Sequences start at 0 and go up by one for a save with changes: the rename and the resort
        // of Gamma together make a single revision. Walk was not touched and stays at 0.
        EXPECT_EQ(after.at(title).sequence, 1) << title << ": one revision";
        EXPECT_EQ(after.at(title).modified, after.at("Walk").modified) << "the clock stands";
    }
    for (const char* title : {"alpha", "Alpha", "budget", "Walk"})
        EXPECT_EQ(after.at(title).uid, uids.at(title)) << title;
    EXPECT_EQ(after.at("Walk").sequence, 0);
}

// Whatever became of the file, the activities get new UIDs once, and keep those.
TEST_F(IdentityFileTest, ALostOrDamagedFileGivesNewUidsOnce) {
    const struct Case {
        const char* name;
        void (*damage)(const std::string& path);
    } cases[] = {
        {"lost", [](const std::string& path) { fs::remove(path); }},
        {"cut short",
         [](const std::string& path) { fs::resize_file(path, fs::file_size(path) - 3); }},
        {"not such a file", [](const std::string& path) { std::ofstream(path) << "hello\n"; }},
        {"a line unreadable",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "x\ty\n"; }},
        {"a directory",
         [](const std::string& path) {
             // A directory in the file's place can be neither read as a UID file nor replaced by
             // one, which is why this case leaves the loop early.
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. A valid UID file would make LoadAndSave fail its
        // check that the UIDs are new; remove_all also copes with a directory.
        fs::remove_all(PathOf("TIMEDATA.UID"));
        const std::map<std::string, std::string> before = LoadAndSave();
        c.damage(PathOf("TIMEDATA.UID"));
        EXPECT_TRUE(ReloadWithIdentities());
        const std::map<std::string, std::string> fresh = UidsByTitle();
        EXPECT_EQ(fresh.size(), before.size());
        // Damage to one line costs every activity its old UID, not just the one on that line: the
        // file is taken whole or not at all.
        for (const auto& [title, uid] : fresh)
            EXPECT_NE(uid, before.at(title)) << title;
        if (fs::is_directory(PathOf("TIMEDATA.UID"))) continue;  // cannot be written there
        // Written without saving the data file, which is enough for the next load to find the new
        // UIDs again.
        EXPECT_TRUE(WriteIdentityFile(data));
        EXPECT_FALSE(ReloadWithIdentities());
        EXPECT_EQ(UidsByTitle(), fresh);
    }
}

// The backup put back in place of the data file: what it holds keeps its UIDs, since the file
// names each activity by what it was when last saved.
TEST_F(IdentityFileTest, ARestoredBackupKeepsTheUidsOfWhatItHolds) {
    const std::map<std::string, std::string> uids = LoadAndSave();
    Handle gamma = EntryActivity(EntryOf("Gamma"));
    AssignName(NameHandle(LockRecord(gamma)), "Delta", status);
    UnlockRecord(gamma);
    ASSERT_TRUE(Save());
    // The backup still has the title Gamma, while the UID file from the second save knows that
    // activity as Delta. The two no longer match for this one activity.
    fs::copy_file(PathOf("TIMEDATA.BAK"), PathOf("TIMEDATA.PAK"),
                  fs::copy_options::overwrite_existing);
    EXPECT_TRUE(ReloadWithIdentities());
    std::map<std::string, std::string> restored = UidsByTitle();
    EXPECT_NE(restored.at("Gamma"), uids.at("Gamma")) << "its last saved title was Delta";
    // Taken out so that the loop can demand the old UID of the rest.
    restored.erase("Gamma");
    for (const auto& [title, uid] : restored)
        EXPECT_EQ(uid, uids.at(title)) << title;
}

TEST_F(IdentityFileTest, TheFileLiesBesideTheFileALinkNames) {
    fs::create_directory(PathOf("real"));
    // PathOf only joins the strings, so a name may lead into a subdirectory that exists.
    WriteFile("real/TIMEDATA.PAK", RichImage().Bytes());
    fs::create_symlink(PathOf("real/TIMEDATA.PAK"), PathOf("TIMEDATA.PAK"));
    ASSERT_EQ(Load(), Outcome::Loaded);
    // The UID file is looked for next to the link's target, where there is none yet.
    EXPECT_TRUE(ReadIdentityFile(data));
    ASSERT_TRUE(Save());
    EXPECT_TRUE(fs::exists(PathOf("real/TIMEDATA.UID")));
    EXPECT_FALSE(fs::exists(PathOf("TIMEDATA.UID")));
}

}  // namespace
}  // namespace ov::test
