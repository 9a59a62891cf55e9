/*
 * Checks that data files of the 1.x format load as a 2.0 store. The tests build old files from
 * record images, load them through the fixture and compare the store, the header and the message
 * boxes with what the conversion should give. Today is moved back to an old Monday, because a day
 * word in an old record shares its upper bits with the kind of record. Failures are covered too:
 * damaged files end the program, and a shortage of memory names the step it struck.
 */
#include "datafile/loadpak2.h"

#include "datafile/pakload.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/record.h"
#include "foundation/today.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "tests/datafile/fixture.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

const std::string kConverted =
    "Orvandel 2.0 has converted your version 1.x\n\ndata file to the new 2.0 format!\n\n\n\n"
    "However, you must adjust the occasions of\n\npre-existing RECURRING activities, using\n\n"
    "the REFINE command.";

// 1.x files were written around 1990; their day words must stay below the kind bits.
constexpr DayNumber kOldMonday = kMonday - 7 * 1900;

// kOldMonday is 17003 - 13300 = 3703, a Monday still, since 13300 is a whole number of weeks. The
// present day 17003 is above 0x4000 (16384) and would be taken for a weekly record.
constexpr std::uint16_t OldDay(int offset) {
    return static_cast<std::uint16_t>(kOldMonday + offset);
}

class ConvertTest : public DataFileTest {
  protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // Must follow the base SetUp, which sets Today to kMonday.
        Today = kOldMonday;
    }
};

TEST_F(ConvertTest, AnEmptyFileOfEitherVersionConverts) {
    struct Case {
        std::uint16_t version;
        std::int16_t duration;
        std::uint16_t creator;
    };
    // The two versions leave different defaults behind: version 1 gives a duration of 10 and
    // version 2 gives 0.
    for (Case c : {Case{1, 10, 100}, Case{2, 0, 120}}) {
        FreshStore();
        // FreshStore does not empty the recorded boxes, so those of the previous round would be
        // compared again.
        ui.boxes.clear();
        std::vector<std::uint8_t> bytes = OldFileBytes(c.version, 4000, {});
        // With no records the file is its header alone, 94 bytes.
        ASSERT_EQ(bytes.size(), 94u);
        WriteFile("TIMEDATA.PAK", bytes);
        ASSERT_EQ(Load(), Outcome::Loaded) << c.version;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{kConverted});
        EXPECT_EQ(ui.boxes[0].caption, "Orvandel");
        EXPECT_TRUE(data.Loaded());
        EXPECT_EQ(TermCount(), 0u);
        EXPECT_EQ(Duration(LocalBytes(Assumptions)), c.duration);
        EXPECT_EQ(ReadWord(DataHeader.data(), 6), c.creator);
        // This word holds the day of the conversion, while the last save day keeps the 4000 that
        // came from the file.
        EXPECT_EQ(ReadWord(DataHeader.data(), 0x6D), kOldMonday);
        EXPECT_EQ(HeaderLastSaveDay(), 4000);
    }
}

TEST_F(ConvertTest, RecordsBecomeActivitiesAndWeeklyTasks) {
    // Old times count from zero and new ones from one, so 540 (9:00) must come out as 541. A time
    // of 0 means none is set and stays 0.
    OldRecordImage fixedAtNine{OldDay(1), 540, 0, 0, 30, 0, 0, 32508, "Dentist"};
    // The first word says where the day is: 0x8000 sends the conversion to the later day field,
    // and 0 in the next record means today.
    OldRecordImage dayAtOffset16{0x8000, 0, 480, 1020, 45, 0, OldDay(2), 32508, "Report"};
    OldRecordImage today{0, 0, 0, 0, 15, 0, 0, 32508, "Today"};
    // 0x4000 marks a weekly record, with its weekdays in the low bits: 0x3E is Monday to Friday
    // and 0x01 is Sunday. The last day 32508 must become 0, a rule without an end.
    OldRecordImage weekdays{0x4000 + 0x3E, 0, 0, 0, 20, OldDay(-7), 0, 32508, "Stand-up"};
    OldRecordImage ending{0x4000 + 0x01, 600, 0, 0, 20, OldDay(-7), 0, OldDay(30), "Sunday"};
    WriteFile("TIMEDATA.PAK",
              OldFileBytes(1, 4000, {fixedAtNine, dayAtOffset16, today, weekdays, ending}));
    ASSERT_EQ(Load(), Outcome::Loaded) << LastText();

    // The day's one-time activity (the task's occurrences share the days).
    auto only = [](DayNumber day) {
        // Takes the first entry whose activity lacks the Task flag, and gives handle 0 if the day
        // or such an entry is missing.
        LocalRef term = FindTerm(day);
        EXPECT_NE(term, 0);
        for (LocalRef e = term == 0 ? 0 : LinkNext(TermEntries(term)); e != 0; e = LinkNext(e))
            if ((ActivityFlags(EntryActivity(e)) & Task) == 0) return EntryActivity(e);
        return Handle{0};
    };
    Handle dentistRecord = only(OldDay(1));
    Handle reportRecord = only(OldDay(2));
    std::uint8_t* dentist = GlobalLock(dentistRecord);
    EXPECT_EQ(PreferredBegin(dentist), 541);
    EXPECT_EQ(Flags(dentist), FixedTime);
    GlobalUnlock(dentistRecord);
    std::uint8_t* report = GlobalLock(reportRecord);
    EXPECT_EQ(Earliest(report), 481);
    EXPECT_EQ(LatestEnd(report), 1021);
    EXPECT_EQ(Flags(report), 0);
    GlobalUnlock(reportRecord);
    EXPECT_EQ(ActivityName(only(kOldMonday)), "Today");

    ASSERT_EQ(TaskCount(), 2);
    Handle task = LinkItem(LinkNext(TaskChain));  // "Stand-up" sorts before "Sunday"
    EXPECT_EQ(ActivityName(task), "Stand-up");
    // In a task's own record TaskRef holds the handle of its rule.
    Handle rule = TaskRef(GlobalLock(task));
    GlobalUnlock(task);
    const std::uint8_t* r = GlobalLock(rule);
    EXPECT_EQ(RuleKindOf(r), Weekly);
    EXPECT_EQ(RuleInterval(r), 1);
    EXPECT_EQ(RuleWeekdays(r), 0x3E);
    EXPECT_EQ(RuleFirstDay(r), OldDay(-7));
    EXPECT_EQ(RuleLastDay(r), 0);
    GlobalUnlock(rule);
    // The task occurs on the existing weekdays from today on.
    for (DayNumber day : {kOldMonday, OldDay(1), OldDay(2)}) {
        bool found = false;
        for (LocalRef e = LinkNext(TermEntries(FindTerm(day))); e != 0; e = LinkNext(e))
            found = found || EntryActivity(e) == task;
        EXPECT_TRUE(found) << day;
    }
    // Three one-time activities and two tasks; occurrences of a task add nothing to the count.
    EXPECT_EQ(ActivityCount, 5);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
}

// A file cut short, or holding a time or duration the program cannot compute with (one that
// would read as negative), ends the program.
TEST_F(ConvertTest, AShortOrUnrepresentableFileEndsTheProgram) {
    std::vector<std::uint8_t> bytes = OldFileBytes(2, 4000, {OldRecordImage{}});
    std::vector<std::vector<std::uint8_t>> files;
    // The cuts fall just after the first word, inside the 94-byte header, and one byte before the
    // end of the record.
    for (std::size_t length : {std::size_t{2}, std::size_t{50}, bytes.size() - 1})
        files.push_back({bytes.begin(), bytes.begin() + length});
    OldRecordImage longDuration{kOldMonday};
    // 40000 is above 32767, the largest signed 16-bit value.
    longDuration.duration = 40000;
    OldRecordImage lateEnd{kOldMonday};
    // 32767 still fits, but the shift to counting from one makes it 32768, which reads as
    // negative.
    lateEnd.latestEnd = 32767;
    files.push_back(OldFileBytes(2, 4000, {longDuration}));
    files.push_back(OldFileBytes(2, 4000, {lateEnd}));
    for (const std::vector<std::uint8_t>& file : files) {
        FreshStore();
        ui.boxes.clear();
        WriteFile("TIMEDATA.PAK", file);
        EXPECT_EQ(Load(), Outcome::Ended) << file.size();
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{"Error trying to convert datafile from old format."});
        EXPECT_FALSE(data.Loaded());
    }
}

TEST_F(ConvertTest, MemoryFailuresNameWhatCouldNotBeCreated) {
    struct Case {
        OldRecordImage record;
        HeapKind heap;
        unsigned n;
        const char* message;
    };
    OldRecordImage once{kOldMonday, 0, 0, 0, 10, 0, 0, 32508, "once"};
    OldRecordImage weekly{0x4000 + 0x02, 0, 0, 0, 10, kOldMonday, 0, 32508, "weekly"};
    // The heap and the count choose the step that fails. A weekly record gets past its first two
    // global allocations, so a failure at the third is reported as an activity left unfinished,
    // not as a task that could not be created.
    const Case cases[] = {
        {once, HeapKind::Local, 1, "Couldn't create new activity"},
        {once, HeapKind::Global, 1, "Couldn't create new activity"},
        {weekly, HeapKind::Local, 1, "Couldn't create new task"},
        {weekly, HeapKind::Global, 3, "Couldn't finish creating new activity"},
    };
    for (const Case& c : cases) {
        FreshStore();
        ui.boxes.clear();
        FailNthAllocation(c.heap, c.n);
        EXPECT_EQ(LoadImage(OldFileBytes(1, 4000, {c.record})), Outcome::OutOfMemory) << c.message;
        // Disarmed before the next round, whose FreshStore could otherwise meet a leftover fault.
        ClearAllocationFaults();
        ASSERT_FALSE(ui.boxes.empty());
        // The first box names the failed step; the last one, from the load as a whole, says the
        // file is too large and undamaged.
        EXPECT_EQ(ui.boxes[0].text, std::string("*** Insufficient Memory ***\n\n") + c.message);
        EXPECT_EQ(LastText(), kTooLargeMessage);
    }
}

TEST_F(ConvertTest, TheFirstSaveKeepsTheOldFileAsBackup) {
    std::vector<std::uint8_t> old =
        OldFileBytes(1, 4000, {OldRecordImage{kOldMonday, 540, 0, 0, 30, 0, 0, 32508, "x"}});
    WriteFile("TIMEDATA.PAK", old);
    ASSERT_EQ(Load(), Outcome::Loaded);
    ASSERT_TRUE(Save());
    // Compared byte for byte: the backup is the 1.x file itself, not a converted copy.
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), old);
    EXPECT_EQ(ReadWord(ReadFile("TIMEDATA.PAK")->data(), 0), 12960);
    EXPECT_EQ(Reload(), Outcome::Loaded);
    EXPECT_EQ(TermCount(), 1u);
}

}  // namespace
}  // namespace ov::test
