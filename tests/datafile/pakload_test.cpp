/*
 * Checks the loading of TIMEDATA.PAK from both sides: valid images must give a store with the
 * right links, order and counts, and damaged or oversized ones must stop with the right message
 * and leave the file alone. Most tests take RichImage(), change one thing, load it through the
 * fixture and look at the store or the recorded boxes. CheckStore() lists inconsistencies, so an
 * empty list is the wanted answer, and DescribeStore() gives a text by which two stores are
 * compared. Tests that load in a loop empty the store each time, since a second load into the same
 * store is an internal error.
 */
#include "datafile/pakload.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/datafile/fixture.h"
#include "tests/datafile/store_snapshot.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

// The chain begins with a head that holds no item, so the walk starts at the link after it; link 0
// ends it. The walks over days, tasks and entries below follow the same pattern.
std::vector<std::string> ActivityListTitles() {
    std::vector<std::string> titles;
    for (LocalRef link = LinkNext(ActivityList()); link != 0; link = LinkNext(link))
        titles.push_back(ActivityName(LinkItem(link)));
    return titles;
}

std::vector<DayNumber> TermDays() {
    std::vector<DayNumber> days;
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link))
        days.push_back(TermDay(LinkItem(link)));
    return days;
}

// Finds tasks alone, so "Walk" gives the recurring activity and not its changed occurrence of the
// same title. Gives 0 if there is none.
Handle TaskNamed(const std::string& title) {
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
        if (ActivityName(LinkItem(link)) == title) return LinkItem(link);
    return 0;
}

using PakLoadTest = DataFileTest;

TEST_F(PakLoadTest, BuildsTheStoreWithItsLinksAndTitleOrder) {
    ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
    EXPECT_TRUE(data.Loaded());
    EXPECT_EQ(data.Path(), PathOf("TIMEDATA.PAK"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    EXPECT_EQ(TaskCount(), 2);
    // Two tasks plus the five entries that bring their own activity: beta, the changed Walk,
    // Alpha, alpha and Gamma. The four plain occurrences use their task's record and add nothing.
    EXPECT_EQ(ActivityCount, 7);
    // The order ignores case: "budget" comes before "Gamma", although its small letter has the
    // higher code. Walk appears twice, once for the task and once for the changed occurrence.
    EXPECT_EQ(ActivityListTitles(), (std::vector<std::string>{"Alpha", "alpha", "beta", "budget",
                                                              "Gamma", "Walk", "Walk"}));
    EXPECT_EQ(TermDays(), (std::vector<DayNumber>{kMonday - 3, kMonday, kMonday + 1, kMonday + 2}));

    LocalRef monday = FindTerm(kMonday);
    EXPECT_EQ(TermEntryCount(monday), 3);
    // Of Monday's three entries only budget is a plain occurrence; the changed Walk and Alpha have
    // records of their own.
    EXPECT_EQ(TermOccurrenceCount(monday), 1);
    EXPECT_EQ(TermSelectedEntry(monday), 0);
    LocalRef changed = LinkNext(TermEntries(monday));
    Handle walk = TaskNamed("Walk");
    // The extra word of an exception link leads to the entry that replaces the occurrence. On the
    // next day it is 0: the occurrence is cancelled and nothing stands in its place.
    EXPECT_EQ(LinkExtra(FindException(walk, kMonday)), changed);
    EXPECT_EQ(LinkExtra(FindException(walk, kMonday + 1)), 0);
    std::uint8_t* exception = GlobalLock(EntryActivity(changed));
    // The file names the task by identifier 7; after the load the exception holds the task's
    // handle instead.
    EXPECT_EQ(TaskRef(exception), walk);
    GlobalUnlock(EntryActivity(changed));
    // Alpha is Monday's third entry, and its begin keeps the minus sign it has in the file.
    EXPECT_EQ(EntryBegin(LinkNext(LinkNext(changed))), -700);
    EXPECT_EQ(EntryActivity(LinkNext(TermEntries(FindTerm(kMonday + 2)))), walk);
}

// Juggling an occurrence to the next day leaves its exception there, beside that day's own
// occurrence; the xentry stays the day it came from. Such a file loads and saves back as it was.
TEST_F(PakLoadTest, AnExceptionMayStandOnAnotherDayThanTheOccurrenceItReplaces) {
    FileImage image = RichImage();
    // Copied before the erase, which destroys the original. terms[1] is Monday and terms[3]
    // Wednesday, where the copy goes behind the two entries already there.
    EntryImage changed = image.terms[1].entries[0];
    image.terms[1].entries.erase(image.terms[1].entries.begin());
    image.terms[3].entries.push_back(changed);
    ASSERT_EQ(LoadFile(image), Outcome::Loaded);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    Handle walk = TaskNamed("Walk");
    LocalRef wednesday = TermEntries(FindTerm(kMonday + 2));
    EXPECT_EQ(EntryActivity(LinkNext(wednesday)), walk);
    // Three steps from the head of Wednesday's chain reach its third entry, the one moved there,
    // though it is found under Monday.
    EXPECT_EQ(LinkExtra(FindException(walk, kMonday)), LinkNext(LinkNext(LinkNext(wednesday))));
    EXPECT_EQ(FindException(walk, kMonday + 2), 0);

    ASSERT_TRUE(Save());
    // Taken after the save, so that anything the save itself changes in the store is on both sides
    // of the comparison.
    const std::string saved = DescribeStore();
    ASSERT_EQ(Reload(), Outcome::Loaded);
    EXPECT_EQ(DescribeStore(), saved);
}

// Earlier builds saved an exception turned back into a plain occurrence on a day its task's
// rule no longer gives (here: a walk on Wednesdays, with occurrences on other days). From today
// on such an occurrence is loaded as the exception of its day, equal to its task; a past day
// keeps its occurrence. The next save writes the exceptions, which load as they were.
FileImage EarlierBuildsImage() {
    FileImage image;
    TaskImage walk;
    walk.activity = {"Walk", 541, 30, 0, 0, 0, 5, 0, 0x04 | 0x02 | 0x20 | 0x40};
    // 0x08 is bit 3, Wednesday when Sunday is bit 0. Day(9) is the Wednesday of next week, so the
    // exception list is not empty and new days have to go in before it.
    walk.rule = {1, 2, 0x08, 1, 0, Day(-14), 0, true, {Day(9)}};
    image.tasks = {walk};
    // These are a Tuesday of last week, then Monday, Tuesday and Wednesday of this one. Only
    // Day(2) agrees with the rule.
    for (int offset : {-6, 0, 1, 2})
        image.terms.push_back({Day(offset), {{1, 541, {}}}});
    // terms[2] is Day(1). The extra activity shows that mending one entry leaves its neighbour on
    // the same day in place.
    image.terms[2].entries.push_back({0, 601, {"Call"}});
    return image;
}

// A record without what tells a task, its exceptions and their titles apart.
ov::ActivityImage SharedFields(Handle activity) {
    // The ov:: prefix picks the store's raw record and not the test image of the same name. The
    // bytes are copied out under the lock and changed in the copy, so the store stays as it was.
    ov::ActivityImage record;
    std::memcpy(record.data(), GlobalLock(activity), kActivitySize);
    GlobalUnlock(activity);
    SetNameHandle(record.data(), 0);
    SetTaskRef(record.data(), 0);
    SetExceptionDay(record.data(), 0);
    SetFlags(record.data(), static_cast<std::uint8_t>(Flags(record.data()) & ~(Task | Exception)));
    return record;
}

TEST_F(PakLoadTest, AnOccurrenceOffItsRuleFromTodayOnIsLoadedAsTheExceptionOfItsDay) {
    ASSERT_EQ(LoadFile(EarlierBuildsImage()), Outcome::Loaded);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    const Handle walk = TaskNamed("Walk");
    for (int offset : {-6, 0, 1, 2}) {
        SCOPED_TRACE(offset);
        const LocalRef term = FindTerm(Day(offset));
        const LocalRef entry = LinkNext(TermEntries(term));
        const Handle activity = EntryActivity(entry);
        // Days 0 and 1 are off the rule and not past. Day -6 is off the rule but past, and day 2
        // is on it; both keep plain occurrences.
        const bool mended = offset == 0 || offset == 1;
        // A mended entry has its own record and no longer counts as an occurrence, although it
        // stays in its place with its begin of 541.
        EXPECT_EQ(TermOccurrenceCount(term), mended ? 0 : 1);
        EXPECT_EQ(EntryBegin(entry), 541);
        if (!mended) {
            EXPECT_EQ(activity, walk);
            EXPECT_EQ(FindException(walk, Day(offset)), 0);
            continue;
        }
        const std::uint8_t* exception = GlobalLock(activity);
        EXPECT_EQ(TaskRef(exception), walk);
        EXPECT_EQ(ExceptionDay(exception), Day(offset));
        EXPECT_NE(Flags(exception) & Exception, 0);
        GlobalUnlock(activity);
        // With the name, the task reference, the exception day and the two kind flags blanked, the
        // remaining bytes must be equal.
        EXPECT_EQ(SharedFields(activity), SharedFields(walk));
        EXPECT_EQ(ActivityName(activity), "Walk");
        EXPECT_EQ(LinkExtra(FindException(walk, Day(offset))), entry);
        // The link in the activity list carries the day of the exception as its extra word.
        EXPECT_EQ(LinkExtra(FindInActivityList(activity)), Day(offset));
    }
    // Walk is there three times: the task and the exceptions of days 0 and 1.
    EXPECT_EQ(ActivityListTitles(), (std::vector<std::string>{"Call", "Walk", "Walk", "Walk"}));

    ASSERT_TRUE(Save());
    const std::string saved = DescribeStore();
    ASSERT_EQ(Reload(), Outcome::Loaded);
    EXPECT_EQ(DescribeStore(), saved);
}

// Running out of memory while such an occurrence becomes an exception ends the load as any
// other shortage does, with its message.
TEST_F(PakLoadTest, NoMemoryForTheExceptionOfAnOccurrenceOffItsRuleEndsTheLoadWithAMessage) {
    const std::vector<std::uint8_t> bytes = EarlierBuildsImage().Bytes();
    bool reported = false;
    // Fails the first allocation, then the second, and so on, until n is beyond the last one and
    // the load succeeds. That ends the loop and covers each step once.
    for (unsigned n = 1;; ++n) {
        FreshStore();
        ui.boxes.clear();
        FailNthAllocation(HeapKind::Either, n);
        const Outcome outcome = LoadImage(bytes);
        // Needed in the last round too, where the fault was never reached and is still armed.
        ClearAllocationFaults();
        if (outcome == Outcome::Loaded) break;
        EXPECT_EQ(LastText(), kTooLargeMessage) << n;
        // Just some of the failures fall within the conversion, so its message is looked for over
        // the whole loop and not in each round.
        reported = reported || Shown("*** Insufficient Memory ***\n\nCouldn't convert task");
    }
    EXPECT_TRUE(reported);
}

// Earlier builds could also save a task's own record completed: the task loads open, so that
// its occurrences show open and no day of them is offered for archiving.
TEST_F(PakLoadTest, ATaskSavedCompletedLoadsOpen) {
    FileImage image = EarlierBuildsImage();
    // 0x01 is the Completed flag.
    image.tasks[0].activity.flags |= 0x01;
    ASSERT_EQ(LoadFile(image), Outcome::Loaded);
    EXPECT_EQ(ActivityFlags(TaskNamed("Walk")) & Completed, 0);
    // Day(2) has a plain occurrence, which shows the state of the task's record. Had the flag
    // survived the load, the day would count as completed.
    EXPECT_EQ(AllEntriesCompleted(FindTerm(Day(2))), 0);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
}

// The loaded list is put in order when first read: an activity added later goes after the
// loaded titles that compare equal.
TEST_F(PakLoadTest, AnActivityAddedAfterTheLoadJoinsTheListInTitleOrder) {
    ASSERT_EQ(LoadFile(RichImage()), Outcome::Loaded);
    Handle added = AllocGlobal(status, kActivitySize);
    // The record has to have its name before it joins the list, because its place there is decided
    // by title.
    SetNameHandle(GlobalLock(added), AssignName(0, "Beta", status));
    GlobalUnlock(added);
    ASSERT_EQ(AddToActivityList(added, kMonday, status), 1);
    EXPECT_EQ(ActivityCount, 8);
    // "Beta" equals "beta" when case is ignored, so it goes directly after it and before "budget".
    EXPECT_EQ(ActivityListTitles(), (std::vector<std::string>{"Alpha", "alpha", "beta", "Beta",
                                                              "budget", "Gamma", "Walk", "Walk"}));
}

// Another program may order letters beyond ASCII differently; its tasks are put in title order.
TEST_F(PakLoadTest, TasksOutOfTitleOrderAreLoadedInOrder) {
    FileImage image = RichImage();
    TaskImage early = image.tasks[0];
    early.activity.title = "Accounts";
    // The copy brought budget's identifier 300 along, and two tasks with one identifier make a
    // file corrupt.
    early.rule.id = 301;
    image.tasks.push_back(early);
    ASSERT_EQ(LoadFile(image), Outcome::Loaded);
    std::vector<std::string> titles;
    // Read from the task chain and not from the activity list, which has an order of its own.
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
        titles.push_back(ActivityName(LinkItem(link)));
    EXPECT_EQ(titles, (std::vector<std::string>{"Accounts", "budget", "Walk"}));
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
}

TEST_F(PakLoadTest, EmptyFilesOfBothVersionsLoad) {
    // Both version numbers must be accepted, with the same default duration of 10.
    for (std::uint16_t version : {std::uint16_t{20}, std::uint16_t{3}}) {
        FreshStore();
        FileImage image;
        image.version = version;
        EXPECT_EQ(LoadFile(image), Outcome::Loaded) << version;
        EXPECT_EQ(TermCount(), 0u);
        EXPECT_EQ(Duration(LocalBytes(Assumptions)), 10);
    }
}

TEST_F(PakLoadTest, HeaderProblemsEndOrRefuseTheLoad) {
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        Outcome outcome;
        std::vector<std::string> messages;
    };
    const std::string invalid = "*** Insufficient Memory ***\n\nInvalid format of Data file.";
    // The images are made by functions because each is needed twice: once to write the file and
    // once to check that the failed load left it unchanged. The texts are compared in full, so an
    // additional box would fail the case. A last save day of 0 gives two boxes, the specific one
    // and then the general report of corruption.
    const Case cases[] = {
        {"unknown magic",
         [] {
             FileImage f;
             f.magic = 0x1234;
             return f.Bytes();
         },
         Outcome::Ended,
         {"Cannot load Data File. Unrecognizable format"}},
        {"version 4",
         [] {
             FileImage f;
             f.version = 4;
             return f.Bytes();
         },
         Outcome::Ended,
         {"Incompatible Datafile Format."}},
        {"last save 0",
         [] {
             FileImage f;
             f.lastSaveDay = 0;
             return f.Bytes();
         },
         Outcome::Ended,
         {invalid, kCorruptMessage}},
        {"short header",
         [] {
             auto b = FileImage().Bytes();
             b.resize(654);
             return b;
         },
         Outcome::Ended,
         {kCorruptMessage}},
        {"one byte",
         [] { return std::vector<std::uint8_t>{1}; },
         Outcome::Ended,
         {kCorruptMessage}},
    };
    for (const Case& c : cases) {
        FreshStore();
        ui.boxes.clear();
        WriteFile("TIMEDATA.PAK", c.bytes());
        EXPECT_EQ(Load(), c.outcome) << c.name;
        EXPECT_EQ(ui.Texts(), c.messages) << c.name;
        EXPECT_FALSE(data.Loaded()) << c.name;
        EXPECT_EQ(ReadFile("TIMEDATA.PAK"), c.bytes()) << c.name;
    }
}

TEST_F(PakLoadTest, WithoutAnyFileThereIsNoDataAndTheFileWillBeCreatedHere) {
    EXPECT_EQ(Load(), Outcome::NoData);
    // A status of 0 is what separates a missing file from a shortage of memory, since the load
    // returns something other than 1 in both.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"      Welcome to Orvandel !!\n\n\n"
                                                   "The Windows Time Management System"});
    // The path is set although nothing was loaded, so a later save knows where to create the file.
    EXPECT_EQ(data.Path(), PathOf("TIMEDATA.PAK"));
}

TEST_F(PakLoadTest, TheSearchIgnoresTheCaseOfNames) {
    WriteFile("timedata.pak", FileImage().Bytes());
    EXPECT_EQ(Load(), Outcome::Loaded);
    // The name is kept as found on disk, in small letters, so a save goes to the same file.
    EXPECT_EQ(data.Path(), PathOf("timedata.pak"));
}

TEST_F(PakLoadTest, TheSampleComesFromTheProgramsDirectoryAndTheDataFileGoesHere) {
    std::string programData = PathOf("share");
    std::filesystem::create_directory(programData);
    // The stream is a temporary and closes at the end of the statement, so the sample is complete
    // before it is searched for. The vector behind data() lives just as long; the size comes from
    // a second, equal image.
    std::ofstream(programData + "/SAMPLE.PAK", std::ios::binary)
        .write(reinterpret_cast<const char*>(RichImage().Bytes().data()),
               static_cast<std::streamsize>(RichImage().Bytes().size()));
    status = 0;
    // Load() searches the fixture's directory alone, so this test builds its own locator and calls
    // the loader directly. It therefore has to catch ProgramEnded itself.
    const FileLocator locate = SearchDirectories({directory, programData});
    data = LocateDataFile(locate);
    try {
        EXPECT_EQ(LoadDataFile(data, locate, status), 1);
    } catch (const ProgramEnded&) {
        FAIL() << LastText();
    }
    // The data file's path is in the first directory and not beside the sample, so a save leaves
    // the sample alone.
    EXPECT_EQ(data.Path(), PathOf("TIMEDATA.PAK"));
    EXPECT_EQ(TaskCount(), 2);
}

TEST_F(PakLoadTest, AFileCutAnywhereIsReportedCorruptAndLeftAlone) {
    const std::vector<std::uint8_t> whole = RichImage().Bytes();
    // Continues from the 654 bytes of the short header case and tries each length up to the whole
    // file.
    for (std::size_t length = 655; length <= whole.size(); ++length) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + length);
        // The uncut file would load, so the last round checks the other side of the limit: bytes
        // after the end are corruption too.
        if (length == whole.size()) cut.push_back(0);  // one byte too many
        FreshStore();
        ui.boxes.clear();
        WriteFile("TIMEDATA.PAK", cut);
        // ASSERT stops at the first bad length; otherwise one fault could be reported for hundreds
        // of them.
        ASSERT_EQ(Load(), Outcome::Ended) << length;
        ASSERT_EQ(LastText(), kCorruptMessage) << length;
        ASSERT_EQ(ReadFile("TIMEDATA.PAK"), cut);
        // A failed load must not leave a backup or a temporary file behind.
        ASSERT_EQ(Listing(), std::vector<std::string>{"TIMEDATA.PAK"});
    }
}

// The file is read a piece at a time: records and titles that straddle the pieces load as
// they do from an image in memory, and a file cut beyond the first piece is still corrupt.
TEST_F(PakLoadTest, AFileLargerThanTheReadersWindowLoadsAsFromMemory) {
    FileImage image = RichImage();
    // Adds 40 days of 100 activities after Wednesday, keeping the days in ascending order. Titles
    // of 1 to 50 bytes make the records unequal in length, so their borders fall at varying
    // places.
    for (int d = 0; d < 40; ++d) {
        TermImage term;
        term.day = Day(30 + d);
        for (int i = 0; i < 100; ++i) {
            ActivityImage activity;
            activity.title = std::string(1 + (d * 100 + i) % 50, static_cast<char>('a' + i % 26));
            activity.duration = static_cast<std::uint16_t>(5 + i % 7);
            term.entries.push_back({0, static_cast<std::int16_t>(421 + i), activity});
        }
        image.terms.push_back(term);
    }
    const std::vector<std::uint8_t> bytes = image.Bytes();
    // Guards the test itself: should the records ever shrink, the file might no longer be larger
    // than several pieces of 32 KiB.
    ASSERT_GT(bytes.size(), 6u * 32 * 1024);
    // The load from memory gives the reference, and the file must produce the same description.
    ASSERT_EQ(LoadImage(bytes), Outcome::Loaded);
    const std::string fromMemory = DescribeStore();
    FreshStore();
    WriteFile("TIMEDATA.PAK", bytes);
    ASSERT_EQ(Load(), Outcome::Loaded);
    EXPECT_EQ(DescribeStore(), fromMemory);

    // One cut takes the very last byte; the other leaves 131073 bytes, one more than four
    // stretches of 32 KiB.
    for (std::size_t length : {bytes.size() - 1, std::size_t{4 * 32 * 1024 + 1}}) {
        FreshStore();
        ui.boxes.clear();
        WriteFile("TIMEDATA.PAK", {bytes.begin(), bytes.begin() + static_cast<long>(length)});
        EXPECT_EQ(Load(), Outcome::Ended) << length;
        EXPECT_EQ(LastText(), kCorruptMessage) << length;
    }
}

TEST_F(PakLoadTest, InconsistentFilesAreReportedCorrupt) {
    struct Case {
        const char* name;
        std::function<void(FileImage&)> damage;
    };
    // Each case changes one thing in a valid image, so a failure points to the single check that
    // let it through. In the flags 0x04 is task and 0x08 exception, and 0x0C claims both. Numbers
    // from 0x8000 up read as negative in 16 bits, and -32768 has no positive counterpart in that
    // range. terms[0] to terms[3] are Friday, Monday, Tuesday and Wednesday; tasks[0] is budget
    // and tasks[1] Walk.
    const Case cases[] = {
        {"task without task flag", [](FileImage& f) { f.tasks[0].activity.flags = 0; }},
        {"task that is also an exception", [](FileImage& f) { f.tasks[0].activity.flags = 0x0C; }},
        {"own entry with task flag",
         [](FileImage& f) { f.terms[0].entries[0].activity.flags = 0x04; }},
        {"plain activity naming a task",
         [](FileImage& f) { f.terms[0].entries[0].activity.taskRef = 7; }},
        {"days not ascending", [](FileImage& f) { std::swap(f.terms[1], f.terms[2]); }},
        {"two terms for one day", [](FileImage& f) { f.terms[2].day = f.terms[1].day; }},
        {"day 0", [](FileImage& f) { f.terms[0].day = 0; }},
        {"day after 2068", [](FileImage& f) { f.terms[3].day = 40000; }},
        {"entry count too high", [](FileImage& f) { f.terms[3].entryCount = 3; }},
        {"occurrence count wrong", [](FileImage& f) { f.terms[1].occurrenceCount = 2; }},
        {"exception day without xentry", [](FileImage& f) { f.tasks[1].rule.exceptionDays = {}; }},
        {"two exceptions for one day",
         [](FileImage& f) { f.terms[1].entries.push_back(f.terms[1].entries[0]); }},
        {"occurrence on a cancelled day",
         [](FileImage& f) {
             // terms[2] is Tuesday, which task 7 lists as an excepted day without a replacement.
             f.terms[2].entries.push_back({7, 900, {}});
         }},
        {"one task twice on a day",
         [](FileImage& f) {
             // Wednesday already has Walk at 421; another begin does not make a second occurrence
             // of the same task acceptable.
             f.terms[3].entries.push_back({7, 900, {}});
         }},
        {"name of 82 bytes",
         [](FileImage& f) { f.terms[0].entries[0].activity.title.resize(82, 'x'); }},
        {"task name of 82 bytes", [](FileImage& f) { f.tasks[0].activity.title.resize(82, 'x'); }},
        {"duplicate task ids", [](FileImage& f) { f.tasks[0].rule.id = 7; }},
        {"task id 0", [](FileImage& f) { f.tasks[0].rule.id = 0; }},
        {"rule without kind", [](FileImage& f) { f.tasks[0].rule.kind = 0; }},
        {"rule of two kinds", [](FileImage& f) { f.tasks[0].rule.kind = 3; }},
        {"interval 0", [](FileImage& f) { f.tasks[0].rule.interval = 0; }},
        {"exception days not ascending",
         [](FileImage& f) {
             // The same two days as before, the other way round, so only their order is wrong.
             f.tasks[1].rule.exceptionDays = {kMonday + 1, kMonday};
         }},
        {"exception day 0",
         [](FileImage& f) {
             // Put at the front, where the list is still ascending, so the case depends on the
             // zero and not on the order.
             f.tasks[1].rule.exceptionDays.insert(f.tasks[1].rule.exceptionDays.begin(), 0);
         }},
        {"begin without magnitude", [](FileImage& f) { f.terms[0].entries[0].begin = -32768; }},
        {"negative duration",
         [](FileImage& f) { f.terms[0].entries[0].activity.duration = 0x8000; }},
        {"negative earliest",
         [](FileImage& f) { f.terms[2].entries[1].activity.earliest = 0xFFFF; }},
        {"task with negative latest end",
         [](FileImage& f) { f.tasks[0].activity.latestEnd = 0x8001; }},
        {"exception with negative preferred begin",
         [](FileImage& f) { f.terms[1].entries[0].activity.preferredBegin = 0x9000; }},
        {"more tasks announced", [](FileImage& f) { f.taskCount = 3; }},
        {"fewer terms announced", [](FileImage& f) { f.termCount = 3; }},
    };
    for (const Case& c : cases) {
        FileImage image = RichImage();
        c.damage(image);
        FreshStore();
        ui.boxes.clear();
        EXPECT_EQ(LoadFile(image), Outcome::Ended) << c.name;
        // Just the last box is compared, since a check may show a more specific one first.
        EXPECT_EQ(LastText(), kCorruptMessage) << c.name;
        EXPECT_FALSE(data.Loaded()) << c.name;
    }
}

TEST_F(PakLoadTest, UnknownTaskIdentifiersAndASecondLoadAreInternalErrors) {
    struct Case {
        const char* name;
        std::function<void(FileImage&)> damage;
        int code;
    };
    // 99 is neither 7 nor 300, the identifiers of the two tasks. Such a reference is reported as
    // internal error 60 and not as a corrupt file.
    const Case cases[] = {
        {"occurrence", [](FileImage& f) { f.terms[3].entries[0].taskId = 99; }, 60},
        {"exception", [](FileImage& f) { f.terms[1].entries[0].activity.taskRef = 99; }, 60},
    };
    for (const Case& c : cases) {
        FileImage image = RichImage();
        c.damage(image);
        FreshStore();
        EXPECT_EQ(LoadFile(image), Outcome::Ended) << c.name;
        EXPECT_EQ(LastText(), InternalErrorText("pakload", c.code)) << c.name;
    }
    FreshStore();
    ASSERT_EQ(LoadFile(FileImage()), Outcome::Loaded);
    // No FreshStore comes between, so `data` is still marked loaded and Load() does not search
    // again. The loader refuses with error 88.
    EXPECT_EQ(Load(), Outcome::Ended);
    EXPECT_EQ(LastText(), InternalErrorText("pakload", 88));
}

TEST_F(PakLoadTest, ExceptionListMarkerDecidesWhetherDaysFollow) {
    FileImage image = RichImage();
    image.tasks[0].rule.hasExceptionList = true;  // marker set, no days
    image.tasks[0].rule.exceptionDays = {};
    ASSERT_EQ(LoadFile(image), Outcome::Loaded);
    Handle budget = TaskNamed("budget");
    // An empty exception list has no link for day 0; the lookup must not take the head of the list
    // for one.
    EXPECT_EQ(FindException(budget, 0), 0);
    std::uint8_t* record = GlobalLock(budget);
    Handle rule = TaskRef(record);
    GlobalUnlock(budget);
    // The marker alone creates the list, even with no days in it.
    EXPECT_NE(RuleExceptions(GlobalLock(rule)), 0);
    GlobalUnlock(rule);

    image = RichImage();
    // No days are in the file, so a loader that believed the count would read the following bytes
    // as days and lose its place.
    image.tasks[0].rule.exceptionCount = 5;  // marker clear: the count is not followed
    FreshStore();
    EXPECT_EQ(LoadFile(image), Outcome::Loaded);
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
}

TEST_F(PakLoadTest, ANameEndsAtItsFirstZeroByte) {
    FileImage image = RichImage();
    // The length has to be given: built from the literal alone, the string would end at the zero
    // and the test would prove nothing.
    image.terms[0].entries[0].activity.title = std::string("be\0ta", 5);
    ASSERT_EQ(LoadFile(image), Outcome::Loaded);
    EXPECT_EQ(ActivityName(EntryActivity(LinkNext(TermEntries(FindTerm(kMonday - 3))))), "be");
}

TEST_F(PakLoadTest, EveryAllocationFailureIsReported) {
    const std::vector<std::uint8_t> bytes = RichImage().Bytes();
    std::set<std::string> seen;
    // Runs until n exceeds the number of allocations in a complete load. `seen` gathers the boxes
    // of all rounds for the check at the end.
    for (unsigned n = 1;; ++n) {
        FreshStore();
        ui.boxes.clear();
        FailNthAllocation(HeapKind::Either, n);
        Outcome outcome = LoadImage(bytes);
        ClearAllocationFaults();
        if (outcome == Outcome::Loaded) break;
        ASSERT_FALSE(ui.boxes.empty()) << n;
        for (const std::string& text : ui.Texts())
            seen.insert(text);
        EXPECT_TRUE(outcome == Outcome::Ended || outcome == Outcome::OutOfMemory) << n;
        EXPECT_EQ(LastText(), kTooLargeMessage) << n;
        // A shortage of memory must not be called corruption, because that message advises copying
        // the backup over a file that is intact.
        EXPECT_FALSE(Shown(kCorruptMessage)) << n;
    }
    const std::string prefix = "*** Insufficient Memory ***\n\n";
    // Each step has its own text, so finding all of them shows that each step's failure was met
    // and reported. Texts are looked up in a set, so the count is 1 however often one appeared.
    for (std::string text :
         {"Insufficient memory to load data", "Unable to load data. 01", "Unable to load data. 02",
          "Unable to create new chain", "Unable to load data. 03", "Unable to load data. 04",
          "Unable to load data. 05", "Unable to load data. 06", "Unable to load data. 07",
          "Unable to load data. 08", "Unable to load data. 09", "Unable to assign activity name",
          "Couldn't add new activity to list"})
        EXPECT_EQ(seen.count(prefix + text), 1u) << text;
}

// A load that reads one day makes its activities, the days, the recurring activities with their
// occurrences and the changed occurrence; of the other days' activities it counts the blocks
// where it would make them. It fails at the same allocation as a whole load, with the same
// messages, and leaves the store as full.
TEST_F(PakLoadTest, ActivitiesOfDaysNotReadAreCountedWhereTheyWouldBeMade) {
    const std::vector<std::uint8_t> bytes = RichImage().Bytes();
    // The first and the last day to read are the same; an empty DaysRead reads every day.
    const DaysRead tuesday{Day(1), Day(1)};
    struct Result {
        Outcome outcome;
        std::vector<std::string> texts;
        std::size_t blocks;
        unsigned activities;
    };
    // Returns what an outsider can observe of a load, for comparing a whole load with a partial
    // one under the same fault. A failAt of 0 arms none.
    auto load = [&](DaysRead days, unsigned failAt) {
        FreshStore();
        ui.boxes.clear();
        if (failAt != 0) FailNthAllocation(HeapKind::Either, failAt);
        const Outcome outcome = LoadImage(bytes, false, days);
        ClearAllocationFaults();
        return Result{outcome, ui.Texts(), LiveBlockCount(HeapKind::Either), ActivityCount};
    };
    // Round 0 compares the two loads without a fault. The later rounds move the fault along one
    // allocation at a time and stop once the whole load gets past it.
    for (unsigned n = 0;; ++n) {
        const Result whole = load({}, n);
        const Result partly = load(tuesday, n);
        EXPECT_EQ(partly.outcome, whole.outcome) << n;
        EXPECT_EQ(partly.texts, whole.texts) << n;
        // Blocks that are merely counted must weigh as much as real ones, or the two loads would
        // run out at different points.
        EXPECT_EQ(partly.blocks, whole.blocks) << n;
        EXPECT_EQ(partly.activities, whole.activities) << n;
        if (n > 0 && whole.outcome == Outcome::Loaded) break;
    }

    ASSERT_EQ(load(tuesday, 0).outcome, Outcome::Loaded);
    auto titles = [](DayNumber day) {
        std::vector<std::string> shown;
        for (LocalRef e = LinkNext(TermEntries(FindTerm(day))); e != 0; e = LinkNext(e))
            shown.push_back(ActivityName(EntryActivity(e)));
        return shown;
    };
    EXPECT_EQ(titles(Day(1)), (std::vector<std::string>{"budget", "alpha", "Gamma"}));
    // Monday is not read, yet its changed Walk and its budget occurrence are there. Alpha, a
    // one-time activity, was only counted.
    EXPECT_EQ(titles(kMonday), (std::vector<std::string>{"Walk", "budget"}));
    // The day exists, but its single entry was the one-time activity beta.
    EXPECT_EQ(titles(Day(-3)), std::vector<std::string>{});
    // The count still includes Alpha, so it is one more than the entries that a walk of the chain
    // finds.
    EXPECT_EQ(TermEntryCount(FindTerm(kMonday)), 3u);
    EXPECT_EQ(titles(Day(2)), (std::vector<std::string>{"Walk", "budget"}));
}

// The blocks counted for the days not read fill the store as made ones do.
TEST_F(PakLoadTest, AFileTooLargeIsRefusedAlsoWhenOnlyOneDayIsRead) {
    FileImage image;
    // 1100 days of 30 activities make 33000. The days run from Day(-1100) to Day(-1), ascending,
    // and the one that is read comes last, after the store has been filled by counting.
    for (int d = 0; d < 1100; ++d) {
        TermImage term{Day(d - 1100)};
        term.entries.assign(30, EntryImage{0, 0, {"a"}});
        image.terms.push_back(std::move(term));
    }
    EXPECT_EQ(LoadImage(image.Bytes(), false, {Day(-1), Day(-1)}), Outcome::Ended);
    EXPECT_EQ(LastText(), kTooLargeMessage);
}

TEST_F(PakLoadTest, MemoryFailureForAnActivityNameIsReportedAsData10) {
    FileImage image;
    image.terms = {{kMonday, {{0, 0, {"x"}}}}};
    // The allocations: term, link, chain, entry, record, then the name.
    FailNthAllocation(HeapKind::Either, 6);
    EXPECT_EQ(LoadImage(image.Bytes()), Outcome::Ended);
    auto texts = ui.Texts();
    // The naming step and the loader each show a box before the final one, so "data. 10" is in the
    // middle.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "*** Insufficient Memory ***\n\nUnable to load data. 10");
    EXPECT_EQ(texts[2], kTooLargeMessage);
}

// More activities than the store has blocks for: the file is intact, and following advice to
// copy the backup over it would lose the newest data.
TEST_F(PakLoadTest, AFileTooLargeForTheStoreIsLeftAloneWithoutAdvisingTheBackup) {
    FileImage image;
    for (int d = 0; d < 1100; ++d) {
        TermImage term{Day(d - 1100)};
        term.entries.assign(30, EntryImage{0, 0, {"a"}});
        image.terms.push_back(std::move(term));
    }
    // The backup has other contents than the data file, so a copy in either direction would show
    // in the comparisons below.
    const std::vector<std::uint8_t> backup = RichImage().Bytes();
    WriteFile("TIMEDATA.BAK", backup);
    EXPECT_EQ(LoadFile(image), Outcome::Ended);
    EXPECT_EQ(LastText(), kTooLargeMessage);
    EXPECT_FALSE(Shown(kCorruptMessage));
    // Compared with the image again: the refusal must not have shortened or rewritten the file.
    EXPECT_EQ(ReadFile("TIMEDATA.PAK"), image.Bytes());
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), backup);
    EXPECT_FALSE(data.Loaded());
}

TEST_F(PakLoadTest, TheSampleMovesToTheCurrentWeek) {
    struct Case {
        int daysSinceSave;
        int shift;
    };
    // The shift is the largest multiple of seven not above the days since the save, which keeps
    // weekdays in place: 10 and 13 give 7, and 14 gives 14. For -1 the rounding goes down to -7;
    // cutting towards zero would give 0.
    for (Case c : {Case{10, 7}, Case{13, 7}, Case{14, 14}, Case{0, 0}, Case{6, 0}, Case{-1, -7}}) {
        FreshStore();
        ui.boxes.clear();
        FileImage image = RichImage();
        // The shift is counted from this day, so it replaces the Day(-1) of the rich image.
        image.lastSaveDay = kMonday;
        // There is no TIMEDATA.PAK in the directory, so the search falls back on the sample.
        WriteFile("SAMPLE.PAK", image.Bytes());
        Today = static_cast<DayNumber>(kMonday + c.daysSinceSave);
        ASSERT_EQ(Load(), Outcome::Loaded) << c.daysSinceSave;
        EXPECT_EQ(ui.boxes.size(), 1u);
        std::vector<DayNumber> expected;
        for (int offset : {-3, 0, 1, 2})
            expected.push_back(static_cast<DayNumber>(kMonday + offset + c.shift));
        EXPECT_EQ(TermDays(), expected) << c.daysSinceSave;
        EXPECT_EQ(CheckStore(), std::vector<std::string>{}) << c.daysSinceSave;
        // The image has Day(-100) here; a sample starts without a first save day of its own.
        EXPECT_EQ(HeaderFirstSaveDay(), 0);
        EXPECT_EQ(data.Path(), PathOf("TIMEDATA.PAK"));
        // The changed and the cancelled occurrence move with their days.
        Handle walk = TaskNamed("Walk");
        DayNumber changedDay = static_cast<DayNumber>(kMonday + c.shift);
        LocalRef xentry = FindException(walk, changedDay);
        ASSERT_NE(xentry, 0) << c.daysSinceSave;
        // The exception link has to move by the same shift as the days, or it would no longer lead
        // to Monday's first entry.
        EXPECT_EQ(LinkExtra(xentry), LinkNext(TermEntries(FindTerm(changedDay))));
        // Found as well, so the cancelled day moved too and Walk does not reappear on it.
        EXPECT_NE(FindException(walk, static_cast<DayNumber>(changedDay + 1)), 0);
    }
    Today = kMonday;
}

}  // namespace
}  // namespace ov::test

namespace ov::test {
namespace {

using PakLoadDeathTest = DataFileTest;

// Covers the end of the program without a user interface, where no exception is thrown for the
// fixture to catch. EXPECT_EXIT runs the block in a child process, so removing the interface there
// does not affect this one. The text is matched against the child's error output, and the exit
// code has to be 0 in spite of the damage.
TEST_F(PakLoadDeathTest, ADamagedFileEndsTheProcessWithCodeZero) {
    std::vector<std::uint8_t> cut = RichImage().Bytes();
    // One byte short is enough for the file to count as cut.
    cut.resize(cut.size() - 1);
    EXPECT_EXIT(
        {
            InstallUserInterface(nullptr);
            Status ignored = 0;
            LoadDataImage(cut, false, ignored);
        },
        ::testing::ExitedWithCode(0), "Orvandel: Error reading data. TIMEDATA.PAK file corrupted");
}

}  // namespace
}  // namespace ov::test
