/*
 * Exercises saving on real files in a test directory. A test usually loads an image built by the
 * fixture, alters the store, the clock or a count, optionally arms a fault for one save step, and
 * calls Save. The result is then judged from outside: the bytes of the data file and its backup,
 * the directory listing, the message shown and whether the data still counts as loaded. An armed
 * fault stays in force until it is cleared with std::nullopt, so a test that saves again after a
 * failure has to clear it first.
 */
#include "datafile/paksave.h"

#include <cerrno>
#include <filesystem>
#include <functional>

#include "datafile/pakload.h"
#include "foundation/atomicfile.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/record.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "tests/datafile/fixture.h"
#include "tests/datafile/store_snapshot.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class PakSaveTest : public DataFileTest {
  protected:
    // Loads the rich file, saves it once (TIMEDATA.PAK = first, TIMEDATA.BAK = original) and
    // makes one visible change for the next save.
    void PrepareTwoGenerations() {
        // The ASSERT macros below return from this helper only, not from the test that called it,
        // so a failed load or save here lets the calling test run on.
        original = RichImage().Bytes();
        WriteFile("TIMEDATA.PAK", original);
        ASSERT_EQ(Load(), Outcome::Loaded);
        ASSERT_TRUE(Save());
        first = *ReadFile("TIMEDATA.PAK");
        // The minute is stored in the header, so this alone makes the next save differ from first.
        // Without it the EXPECT_NE checks against first would be comparing identical images.
        CurrentMinute = 800;
    }

    Bytes original;
    Bytes first;
};

TEST_F(PakSaveTest, WrittenFilesLoadBackToTheSameStore) {
    ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
    ASSERT_TRUE(Save());
    // Taken after the save rather than before it, so anything the save itself sets in the store is
    // part of the expected text.
    const std::string saved = DescribeStore();
    const Bytes image = *ReadFile("TIMEDATA.PAK");
    ASSERT_EQ(Reload(), Outcome::Loaded);
    EXPECT_EQ(DescribeStore(), saved);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    // The day and minute have not moved since the first save, so a second one has to reproduce the
    // image byte for byte.
    ASSERT_TRUE(Save());
    EXPECT_EQ(*ReadFile("TIMEDATA.PAK"), image);
}

TEST_F(PakSaveTest, TheHeaderIsStampedAndTasksAreIdentifiedConsistently) {
    ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
    // The day and minute are set after the load, so the values found at 0x71 and 0xA1 must come
    // from the save and not from the loaded image.
    Today = kMonday + 1;
    CurrentMinute = 900;
    ASSERT_TRUE(Save());
    Bytes image = *ReadFile("TIMEDATA.PAK");
    EXPECT_EQ(ReadWord(image.data(), 0), 12960);
    EXPECT_EQ(ReadWord(image.data(), 2), 20);
    EXPECT_EQ(ReadWord(image.data(), 4), 207);
    EXPECT_EQ(ReadWord(image.data(), 0x65), 4);
    EXPECT_EQ(ReadWord(image.data(), 0x67), 2);
    EXPECT_EQ(ReadWord(image.data(), 0x6F), kMonday - 100);  // the first save stays
    EXPECT_EQ(ReadWord(image.data(), 0x71), kMonday + 1);
    EXPECT_EQ(ReadWord(image.data(), 0xA1), 900);
    EXPECT_EQ(image[8], 0x5A);  // reserved bytes as read

    // budget: 27 + 6 + 28; Walk: 27 + 4 + 28 + 2 days; then the past term (28 + 4 + 27 + 4).
    std::size_t budgetRule = 682 + 27 + 6;
    // The offsets add up to 682 + 27 + 6 = 715 for budgetRule, 715 + 28 + 27 + 4 = 774 for
    // walkRule and 869 for mondayTerm. The base of 682 is the 655 + 27 bytes that an empty store
    // writes. Changing a title or adding a record in RichImage shifts the later ones.
    std::size_t walkRule = budgetRule + 28 + 27 + 4;
    std::size_t mondayTerm = walkRule + 28 + 4 + 28 + 4 + 27 + 4;
    std::uint16_t walkId = ReadWord(image.data(), walkRule);
    // The id's value is left open: it must be nonzero, differ from the other task's id, and
    // reappear in the exception that refers to the task.
    EXPECT_NE(walkId, 0);
    EXPECT_NE(walkId, ReadWord(image.data(), budgetRule));
    EXPECT_EQ(ReadWord(image.data(), mondayTerm + 28), 0);                // own entry
    EXPECT_EQ(ReadWord(image.data(), mondayTerm + 28 + 4 + 18), walkId);  // exception's task
}

TEST_F(PakSaveTest, ATitleLongerThanTheReaderTakesIsCut) {
    ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
    Handle gamma = EntryActivity(LinkNext(LinkNext(LinkNext(TermEntries(FindTerm(Day(1)))))));
    Status grown = 0;
    Handle title = NameHandle(GlobalLock(gamma));
    // The lock must be released before Save. An entry's record that is still locked ends the save
    // with an internal error, as the last test shows.
    GlobalUnlock(gamma);
    AssignName(title, std::string(100, 'g'), grown);
    ASSERT_TRUE(Save());
    ASSERT_EQ(Reload(), Outcome::Loaded);
    // The entry is looked up afresh because Reload rebuilds the store, so gamma can't be relied on
    // here. Of the 100 letters 81 come back, and the other 19 are dropped without failing the
    // save.
    EXPECT_EQ(
        ActivityName(EntryActivity(LinkNext(LinkNext(LinkNext(TermEntries(FindTerm(Day(1)))))))),
        std::string(81, 'g'));
}

TEST_F(PakSaveTest, AnEmptyStoreWritesHeaderAndAssumptionsOnly) {
    SetDefaultAssumptions();
    // Nothing is loaded, so the target path has to be given by hand. With no earlier file there is
    // nothing to back up, hence the single name in the listing.
    data = DataFile(PathOf("TIMEDATA.PAK"));
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadFile("TIMEDATA.PAK")->size(), 655u + 27u);
    EXPECT_EQ(Listing(), std::vector<std::string>{"TIMEDATA.PAK"});
}

// A foreign data file ends the load (pakload tests); a foreign sample leaves an empty store,
// saved as a new data file beside the sample.
TEST_F(PakSaveTest, ASampleOfAnUnknownKindLeavesAnEmptyStoreToSave) {
    FileImage foreign = RichImage();
    foreign.magic = 0x4242;
    WriteFile("SAMPLE.PAK", foreign.Bytes());
    ASSERT_EQ(Load(), Outcome::NoData);
    // The load brought in no assumptions, and the save writes a 27-byte block of them even for an
    // empty store.
    SetDefaultAssumptions();
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadFile("TIMEDATA.PAK")->size(), 655u + 27u);
    EXPECT_EQ(ReadFile("SAMPLE.PAK"), foreign.Bytes());
    EXPECT_EQ(Listing(), (std::vector<std::string>{"SAMPLE.PAK", "TIMEDATA.PAK"}));
}

TEST_F(PakSaveTest, TheFirstSaveAfterTheSampleCreatesTheDataFileAndStampsTheFirstDay) {
    WriteFile("SAMPLE.PAK", RichImage().Bytes());
    ASSERT_EQ(Load(), Outcome::Loaded);
    ASSERT_TRUE(Save());
    // A store that came from the sample gets the current day as its first save. One loaded from
    // the data file keeps the day it already had, kMonday - 100 in the header test.
    EXPECT_EQ(ReadWord(ReadFile("TIMEDATA.PAK")->data(), 0x6F), kMonday);
    EXPECT_EQ(ReadFile("SAMPLE.PAK"), RichImage().Bytes());
    EXPECT_EQ(Listing(), (std::vector<std::string>{"SAMPLE.PAK", "TIMEDATA.PAK"}));
}

TEST_F(PakSaveTest, TwoSavesInARowKeepTheFirstAsBackup) {
    PrepareTwoGenerations();
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), original);
    ASSERT_TRUE(Save());
    // The backup moves on by one generation: original is gone, and first, which was the data file
    // until this save, takes its place.
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), first);
    EXPECT_NE(ReadFile("TIMEDATA.PAK"), first);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"TIMEDATA.BAK", "TIMEDATA.PAK"}));
}

TEST_F(PakSaveTest, ASaveAfterAFailedSaveReplacesTheFileAndKeepsTheBackup) {
    PrepareTwoGenerations();
    InjectSaveFault(SaveFault{SaveStep::Write, ENOSPC});
    EXPECT_FALSE(Save());
    EXPECT_EQ(LastText(), "No space left on device. Disk is FULL\n" + PathOf("TIMEDATA.PAK") +
                              " could not be written: No space left on device.");
    // A failed save leaves the data marked as not loaded. That state decides what the next save
    // does with the backup.
    EXPECT_FALSE(data.Loaded());
    InjectSaveFault(std::nullopt);
    ASSERT_TRUE(Save());
    // The backup is still original and not first: the save after a failure replaces the data file
    // without moving the old one into the backup.
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), original);
    EXPECT_NE(ReadFile("TIMEDATA.PAK"), first);
    EXPECT_EQ(Reload(), Outcome::Loaded);
}

TEST_F(PakSaveTest, EachFailingStepLeavesBothFilesAsTheyWere) {
    struct Case {
        const char* name;
        SaveFault fault;
        const char* message;
        std::string cause;  // after the path of the data file, or its folder
    };
    // A fault names the step, the errno to report and, where given, which call of that step fails,
    // so {Write, ENOSPC, 2} lets the first write through. An errno of 0 on Write stands for a
    // short write, which is reported by its byte count instead of a system error text.
    const Case cases[] = {
        {"open",
         {SaveStep::Open, EACCES},
         "Unable to open file to save data.",
         ": Permission denied."},
        {"bad handle",
         {SaveStep::Write, EBADF},
         "Invalid file handle",
         "/TIMEDATA.PAK could not be written: Bad file descriptor."},
        {"disk full",
         {SaveStep::Write, ENOSPC},
         "No space left on device. Disk is FULL",
         "/TIMEDATA.PAK could not be written: No space left on device."},
        {"other write error",
         {SaveStep::Write, EIO},
         "Unknown write error.  errno is invalid",
         "/TIMEDATA.PAK could not be written: Input/output error."},
        {"short write",
         {SaveStep::Write, 0},
         "Error Writing data. Disk maybe FULL. ret code = 32768",
         "/TIMEDATA.PAK could not be written: the disk took only 32768 bytes of a write."},
        {"second write",
         {SaveStep::Write, ENOSPC, 2},
         "No space left on device. Disk is FULL",
         "/TIMEDATA.PAK could not be written: No space left on device."},
        {"flush",
         {SaveStep::Flush, ENOSPC},
         "No space left on device. Disk is FULL",
         "/TIMEDATA.PAK could not be written: No space left on device."},
        {"close",
         {SaveStep::Close, EIO},
         "Error closing file. Disk could be FULL.",
         "/TIMEDATA.PAK could not be written: Input/output error."},
        {"rename",
         {SaveStep::Rename, EIO},
         "Unable to open file to save data.",
         "/TIMEDATA.PAK could not be replaced: Input/output error."},
    };
    // Long enough to take two writes.
    FileImage big = RichImage();
    // Each added term has a day of its own. By the layout in the header test it takes at least 28
    // + 4 + 27 = 59 bytes, so the loop adds at least 88,500 bytes.
    for (int i = 0; i < 1500; ++i)
        big.terms.push_back({static_cast<std::uint16_t>(kMonday + 10 + i), {{0, 0, {"filler"}}}});
    for (const Case& c : cases) {
        FreshStore();
        // The check below expects exactly one message, so those of the previous case must go.
        ui.boxes.clear();
        WriteFile("TIMEDATA.PAK", big.Bytes());
        // Three bytes that no save would produce, so any change to the backup shows up.
        WriteFile("TIMEDATA.BAK", {1, 2, 3});
        ASSERT_EQ(Load(), Outcome::Loaded);
        // Makes the image that would be saved differ from big, so a save that got through despite
        // the fault could not pass for an untouched file.
        CurrentMinute = 999;
        InjectSaveFault(c.fault);
        EXPECT_FALSE(Save()) << c.name;
        InjectSaveFault(std::nullopt);
        // An open failure names the folder, as in "Nothing can be created in <directory>:
        // Permission denied." The other causes begin with "/TIMEDATA.PAK", so the same directory
        // string completes the file's path.
        const std::string place =
            c.fault.step == SaveStep::Open ? "Nothing can be created in " + directory : directory;
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{std::string(c.message) + "\n" + place + c.cause})
            << c.name;
        EXPECT_FALSE(data.Loaded()) << c.name;
        EXPECT_EQ(ReadFile("TIMEDATA.PAK"), big.Bytes()) << c.name;
        EXPECT_EQ(ReadFile("TIMEDATA.BAK"), (Bytes{1, 2, 3})) << c.name;
        // The listing also proves that no temporary file is left behind by the failed save.
        EXPECT_EQ(Listing(), (std::vector<std::string>{"TIMEDATA.BAK", "TIMEDATA.PAK"})) << c.name;
    }
}

TEST_F(PakSaveTest, ABackupThatCannotBeMadeDoesNotStopTheSave) {
    PrepareTwoGenerations();
    InjectSaveFault(SaveFault{SaveStep::Backup, EIO});
    ASSERT_TRUE(Save());
    // The previous backup survives when a new one can't be made, even though it is now two
    // generations behind the data file.
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), original);
    EXPECT_NE(ReadFile("TIMEDATA.PAK"), first);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"TIMEDATA.BAK", "TIMEDATA.PAK"}));
}

TEST_F(PakSaveTest, WithoutHardLinksTheBackupIsACopy) {
    PrepareTwoGenerations();
    // EXDEV is the errno a hard link across file systems gives. Unlike EIO in the test above, it
    // leads to a copy, so the backup does advance to first.
    InjectSaveFault(SaveFault{SaveStep::Backup, EXDEV});
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), first);
}

TEST_F(PakSaveTest, TheNewFileKeepsThePermissionsOfTheOld) {
    ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
    // Set after the load and before the save, because the save puts a new file in place of the old
    // one and that file would otherwise have the mode it was created with.
    std::filesystem::permissions(PathOf("TIMEDATA.PAK"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write);
    ASSERT_TRUE(Save());
    EXPECT_EQ(std::filesystem::status(PathOf("TIMEDATA.PAK")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PakSaveTest, AMissingBackupIsNoError) {
    ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), RichImage().Bytes());
}

TEST_F(PakSaveTest, ACrashBetweenAnyTwoStepsLeavesACompleteDataFile) {
    for (SaveStep step : {SaveStep::Open, SaveStep::Write, SaveStep::Flush, SaveStep::Close,
                          SaveStep::Backup, SaveStep::Rename}) {
        FreshStore();
        // The loop shares one directory, so files from the previous step must be removed or they
        // would enter the listing and the backup check.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directory(directory);
        PrepareTwoGenerations();
        SaveFault crash{step};
        crash.crash = true;
        InjectSaveFault(crash);
        // WriteDataFile is called directly, and the simulated crash leaves it as an exception
        // instead of a false result with a message.
        EXPECT_THROW(WriteDataFile(data), SimulatedCrash);
        InjectSaveFault(std::nullopt);
        EXPECT_EQ(ReadFile("TIMEDATA.PAK"), first);
        // This holds for a crash at Rename too, so the old backup must stay in place until that
        // step is reached.
        EXPECT_EQ(ReadFile("TIMEDATA.BAK"), original);
        // The next run saves over whatever the crash left behind.
        ASSERT_TRUE(Save());
        // Unlike the save after a reported failure, this one does move the previous data file into
        // the backup.
        EXPECT_EQ(ReadFile("TIMEDATA.BAK"), first);
        EXPECT_EQ(Listing(), (std::vector<std::string>{"TIMEDATA.BAK", "TIMEDATA.PAK"}));
    }
}

TEST_F(PakSaveTest, TheSaveSequenceRunsOnlyForAChangeAndClearsTheFlag) {
    ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
    EXPECT_EQ(SaveSequence(data), 1);
    // The result is 1 whether a save succeeded or none was needed, so the absence of a backup is
    // what proves that nothing was written.
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), std::nullopt);
    data.NoteChange();
    EXPECT_EQ(SaveSequence(data), 1);
    EXPECT_FALSE(data.Changed());
    EXPECT_NE(ReadFile("TIMEDATA.BAK"), std::nullopt);
    data.NoteChange();
    InjectSaveFault(SaveFault{SaveStep::Open, EACCES});
    EXPECT_EQ(SaveSequence(data), 0);
    // The flag is cleared even though the save failed, so the failure is signalled by the result
    // of 0 and not by a change still pending.
    EXPECT_FALSE(data.Changed());
}

TEST_F(PakSaveTest, ListsThatDisagreeWithTheirCountsAreInternalErrors) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        int code;
    };
    // TaskChain is the head of the list and not a task, so two steps lead to the second task,
    // Walk.
    auto walkRule = [] {
        Handle walk = LinkItem(LinkNext(LinkNext(TaskChain)));
        Handle rule = TaskRef(GlobalLock(walk));
        GlobalUnlock(walk);
        return rule;
    };
    auto setExceptionCount = [walkRule](std::uint16_t count) {
        Handle rule = walkRule();
        SetRuleExceptionCount(GlobalLock(rule), count);
        GlobalUnlock(rule);
    };
    // A function and not a stored handle, since each case loads a new store and the lookup must
    // run against that one.
    auto monday = [] { return FindTerm(kMonday); };
    // The undamaged store has 2 tasks, 2 exceptions in Walk and 3 entries on Monday. Each count is
    // set one too high, where the list ends early, and one too low, where items are left over, and
    // the two give different codes.
    const Case cases[] = {
        {"more tasks counted", [] { SetTaskCount(3); }, 78},
        {"fewer tasks counted", [] { SetTaskCount(1); }, 134},
        {"more exceptions counted", [=] { setExceptionCount(3); }, 108},
        {"fewer exceptions counted", [=] { setExceptionCount(1); }, 121},
        {"more entries counted", [=] { SetTermEntryCount(monday(), 4); }, 157},
        {"fewer entries counted", [=] { SetTermEntryCount(monday(), 2); }, 202},
        {"entry without record", [=] { SetEntryActivity(LinkNext(TermEntries(monday())), 60000); },
         163},
        {"record left locked", [=] { GlobalLock(EntryActivity(LinkNext(TermEntries(monday())))); },
         170},
    };
    for (const Case& c : cases) {
        FreshStore();
        ui.boxes.clear();
        ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
        c.damage();
        EXPECT_FALSE(Save()) << c.name;
        EXPECT_EQ(LastText(), InternalErrorText("paksave", c.code)) << c.name;
        // The data file is untouched, so an inconsistency has to be found before the old file is
        // replaced.
        EXPECT_EQ(ReadFile("TIMEDATA.PAK"), RichImage().Bytes()) << c.name;
    }
}

}  // namespace
}  // namespace ov::test
