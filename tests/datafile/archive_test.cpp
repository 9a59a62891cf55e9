#include "datafile/archive.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "datafile/paksave.h"
#include "foundation/atomicfile.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/link.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/datafile/fixture.h"
#include "tests/datafile/store_snapshot.h"
#include "tests/support/row_name.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// These bits go into the images and, in one test, straight into a live record, so they have to
// equal the store's own flag values.
constexpr std::uint8_t kCompleted = 0x01;
constexpr std::uint8_t kTask = 0x04;
constexpr std::uint8_t kException = 0x08;

// The leading 0 says that the entry brings its own activity; an occurrence gives the number of its
// task's rule there and leaves the activity empty.
EntryImage Done(const std::string& title, std::int16_t begin, std::uint16_t duration = 30) {
    return EntryImage{0, begin, ActivityImage{title, 0, duration, 0, 0, 0, 0, 0, kCompleted}};
}

// The flags stay at their default, so one such event is enough to keep its whole day out of the
// archive.
EntryImage Open(const std::string& title, std::int16_t begin) {
    return EntryImage{0, begin, ActivityImage{title, 0, 30}};
}

// File permissions bind for the rest of the scope, also in a test run with the rights to
// override them (as root).
class PermissionsBind {
  public:
    // If the rights cannot be read or changed, changed_ stays false and the destructor leaves them
    // alone. The tests then have to find out for themselves whether permissions bind.
    PermissionsBind() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        // Version 3 of the capability interface spreads its 64 bits over two elements; both rights
        // dropped here have numbers below 32 and so lie in the first.
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        // Only the effective set is cut. The permitted set keeps both rights, which is what allows
        // the destructor to raise them again.
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed_ = syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~PermissionsBind() {
        if (changed_) syscall(SYS_capset, &header_, saved_);
    }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

class ArchiveTest : public DataFileTest {
  protected:
    void LoadDays(std::vector<TermImage> terms, std::vector<TaskImage> tasks = {}) {
        FileImage image;
        image.terms = std::move(terms);
        image.tasks = std::move(tasks);
        ASSERT_EQ(LoadFile(image), Outcome::Loaded);
        // Boxes shown during the load must not count as boxes of the pass.
        ui.boxes.clear();
    }

    std::string Text(const std::string& name) const {
        std::optional<std::vector<std::uint8_t>> bytes = ReadFile(name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }

    void WriteText(const std::string& name, const std::string& text) const {
        WriteFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // The questions and messages of the pass, with its store check.
    std::vector<std::string> Offer(std::vector<BoxAnswer> answers = {}) {
        ui.boxes.clear();
        ui.answers.assign(answers.begin(), answers.end());
        EXPECT_EQ(ArchivePass(data), 1);
        EXPECT_EQ(CheckStore(), std::vector<std::string>{});
        return ui.Texts();
    }

    // The pass and the data file's write after it, as a save runs them.
    std::vector<std::string> Pass(std::vector<BoxAnswer> answers = {}) {
        std::vector<std::string> texts = Offer(std::move(answers));
        EXPECT_EQ(WriteDataFile(data), 1);
        return texts;
    }

    // The result is empty both for a day without a term and for a term without entries, so tests
    // that need the term gone ask FindTerm.
    static std::vector<std::string> Titles(DayNumber day) {
        std::vector<std::string> titles;
        const LocalRef term = FindTerm(day);
        if (term == 0) return titles;
        for (LocalRef e = LinkNext(TermEntries(term)); e != 0; e = LinkNext(e))
            titles.push_back(ActivityName(EntryActivity(e)));
        return titles;
    }

    // The first link after the head, which carries no task itself; the tests that use this load a
    // single task.
    static Handle FirstTask() { return LinkItem(LinkNext(TaskChain)); }
};

struct LineCase {
    const char* name;
    CalendarDate date;
    std::int16_t begin;
    std::uint16_t duration;
    std::string title;
    const char* file;
    std::string line;
};

void PrintTo(const LineCase& row, std::ostream* out) {
    *out << row.name;
}

class ArchiveLineTest : public ArchiveTest, public testing::WithParamInterface<LineCase> {};

// The day holds one completed event, so the pass shows one question and the month's file holds
// exactly the expected line.
TEST_P(ArchiveLineTest, IsWrittenColumnByColumn) {
    const LineCase& row = GetParam();
    const DayNumber day = DateToDayNumber(row.date.month, row.date.day, row.date.year);
    LoadDays({TermImage{day, {Done(row.title, row.begin, row.duration)}}});
    EXPECT_EQ(Pass(), std::vector<std::string>{"Archiving " + FormatLongDate(day) + "..."});
    EXPECT_EQ(Text(row.file), row.line);
}

// Begins count from 1 at midnight: 571 - 1 is 570 minutes, or 9:30a, and full hours are written
// without minutes, so 61 gives 1am and 721 gives 12pm. A negative begin marks an event that did
// not fit, and its size is still the time: 1380 - 1 is 1379 minutes, or 10:59p. Durations are
// hours and minutes, so 125 becomes 2:05 and 45 becomes :45 with no hour. In the last row the
// single byte E9 comes out as UTF-8 and the line break as a question mark, which keeps the event
// on one line.
const LineCase kLineCases[] = {
    {"the dentist of 12 March 1989",
     {3, 12, 1989},
     571,
     45,
     "Dentist",
     "ov-Mar89.arc",
     " 3/12/89  9:30a   :45 Dentist\n"},
    {"a begin marked as not fitting",
     {12, 31, 2026},
     -1380,
     125,
     "Review",
     "ov-Dec26.arc",
     "12/31/26 10:59p  2:05 Review\n"},
    {"noon in a year with a leading zero",
     {1, 5, 2005},
     721,
     60,
     "Lunch",
     "ov-Jan05.arc",
     " 1/05/05   12pm  1:00 Lunch\n"},
    {"a title in utf-8 with its control characters blanked",
     {7, 20, 2026},
     61,
     5,
     "Caf\xE9\nbreak",
     "ov-Jul26.arc",
     " 7/20/26    1am   :05 Café?break\n"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ArchiveLineTest, testing::ValuesIn(kLineCases), NamedRow());

TEST_F(ArchiveTest, OnlyDaysWhoseEventsAreAllCompletedAreOffered) {
    LoadDays({TermImage{Day(1), {Done("a", 481), Done("b", 541), Open("c", 601), Done("d", 661)}},
              TermImage{Day(2), {Done("e", 481)}}});
    EXPECT_EQ(Pass({BoxAnswer::Ok}), std::vector<std::string>{"Archiving Wednesday 7/22/26..."});
    EXPECT_TRUE(data.Changed());
    EXPECT_EQ(FindTerm(Day(2)), 0);
    EXPECT_EQ(Titles(Day(1)), (std::vector<std::string>{"a", "b", "c", "d"}));

    const LocalRef open = LinkNext(LinkNext(LinkNext(TermEntries(FindTerm(Day(1))))));
    std::uint8_t* record = LockRecord(EntryActivity(open));
    SetFlags(record, Flags(record) | kCompleted);
    UnlockRecord(EntryActivity(open));
    EXPECT_EQ(Pass({BoxAnswer::Ok}), std::vector<std::string>{"Archiving Tuesday 7/21/26..."});
    EXPECT_EQ(Text("ov-Jul26.arc"),
              " 7/22/26    8am   :30 e\n"
              " 7/21/26    8am   :30 a\n"
              " 7/21/26    9am   :30 b\n"
              " 7/21/26   10am   :30 c\n"
              " 7/21/26   11am   :30 d\n");
    EXPECT_EQ(ActivityCount, 0);
}

TEST_F(ArchiveTest, ADeclinedDayStaysAndIsOfferedAgainAtEverySave) {
    LoadDays({TermImage{Day(-3), {Done("Dentist", 571)}}});
    const std::string before = DescribeStore();
    for (int save = 0; save < 2; ++save) {
        EXPECT_EQ(Offer({BoxAnswer::Cancel}),
                  std::vector<std::string>{"Archiving Friday 7/17/26..."});
    }
    EXPECT_EQ(DescribeStore(), before);
    EXPECT_FALSE(data.Changed());
    EXPECT_EQ(Listing(), std::vector<std::string>{"TIMEDATA.PAK"});
}

// Each month has its file; lines go to its end in day order, also to a file whose name is
// spelled in capitals.
TEST_F(ArchiveTest, LinesAreAppendedToTheFileOfTheirMonth) {
    WriteText("OV-JUL26.ARC", "earlier line\n");
    LoadDays({TermImage{Day(-1), {Done("Run", 421, 45), Done("Read", 481, 20)}},
              TermImage{Day(1), {Done("Call", 601, 5)}},
              TermImage{Day(12), {Done("Trip", 541, 120)}}});
    EXPECT_EQ(Pass(), (std::vector<std::string>{"Archiving Sunday 7/19/26...",
                                                "Archiving Tuesday 7/21/26...",
                                                "Archiving Saturday 8/1/26..."}));
    EXPECT_EQ(Text("OV-JUL26.ARC"),
              "earlier line\n"
              " 7/19/26    7am   :45 Run\n"
              " 7/19/26    8am   :20 Read\n"
              " 7/21/26   10am   :05 Call\n");
    EXPECT_EQ(Text("ov-Aug26.arc"), " 8/01/26    9am  2:00 Trip\n");
    EXPECT_EQ(TermCount(), 0u);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"OV-JUL26.ARC", "TIMEDATA.BAK", "TIMEDATA.PAK",
                                                   "ov-Aug26.arc"}));
}

// The exception of Tuesday goes; the walk is not generated there again. The pass also drops
// the cancellations of past days and keeps those still to come.
TEST_F(ArchiveTest, AnArchivedExceptionLeavesItsOccurrenceCancelled) {
    TaskImage walk;
    walk.activity = {"Walk", 421, 30, 0, 0, 0, 0, 0, kTask | 0x02};
    // The leading 7 is the number by which the exception's taskRef finds this rule. The days at
    // the end form the exception list: a cancellation in the past, the day of the exception itself
    // and a cancellation still to come.
    walk.rule = {7, 1, 0, 1, 0, Day(-30), 0, true, {Day(-5), Day(1), Day(3)}};
    ActivityImage done = walk.activity;
    // As in a real conversion, the exception's role bit takes the place of the task's; the
    // completed bit makes the day ready for the archive.
    done.flags = kException | 0x02 | kCompleted;
    done.taskRef = 7;
    done.exceptionDay = Day(1);
    LoadDays({TermImage{Day(1), {{0, 421, done}}}}, {walk});

    EXPECT_EQ(Pass(), std::vector<std::string>{"Archiving Tuesday 7/21/26..."});
    EXPECT_EQ(Text("ov-Jul26.arc"), " 7/21/26    7am   :30 Walk\n");
    EXPECT_EQ(FindException(FirstTask(), Day(-5)), 0);
    ASSERT_NE(FindException(FirstTask(), Day(1)), 0);
    // The xentry stays but no longer leads to an entry, and that is what marks the day as
    // cancelled.
    EXPECT_EQ(LinkExtra(FindException(FirstTask(), Day(1))), 0);
    EXPECT_NE(FindException(FirstTask(), Day(3)), 0);
    // Only the walk itself is left; the archived exception has been freed.
    EXPECT_EQ(ActivityCount, 1);

    // A term that has to be made anew is filled from the task rules. Tuesday must stay empty
    // because of its cancellation, while Wednesday gets the walk, which shows that the rule still
    // generates.
    FindOrCreateTerm(Day(1), status);
    EXPECT_EQ(Titles(Day(1)), std::vector<std::string>{});
    FindOrCreateTerm(Day(2), status);
    EXPECT_EQ(Titles(Day(2)), std::vector<std::string>{"Walk"});
    EXPECT_EQ(CheckStore(), std::vector<std::string>{});
}

struct FileFailure {
    const char* name;
    // False when the failure cannot be brought about here.
    std::function<bool(const std::string& directory)> arrange;
    std::string message;
    std::string cause;  // the start of the line below it; DIR stands for the directory
};

void PrintTo(const FileFailure& row, std::ostream* out) {
    *out << row.name;
}

class ArchiveFailureTest : public ArchiveTest, public testing::WithParamInterface<FileFailure> {};

// The events stay in the store, the month's file as it was and no scratch file is left; the
// pass stops at the failure, says where and why, and once the cause is gone the same days are
// archived.
TEST_P(ArchiveFailureTest, LeavesEveryEventInTheStore) {
    WriteText("ov-Jul26.arc", "earlier line\n");
    LoadDays(
        {TermImage{Day(1), {Done("Dentist", 571, 45)}}, TermImage{Day(2), {Done("Gym", 1081)}}});
    const std::string before = DescribeStore();
    {
        PermissionsBind bind;
        const bool arranged = GetParam().arrange(directory);
        if (arranged) {
            const std::vector<std::string> texts = Offer();
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[0], "Archiving Tuesday 7/21/26...");
            std::string cause = GetParam().cause;
            cause.replace(cause.find("DIR"), 3, directory);
            EXPECT_TRUE(texts[1].starts_with(GetParam().message + "\n" + cause)) << texts[1];
        }
        fs::permissions(directory, fs::perms::owner_all);
        fs::permissions(PathOf("ov-Jul26.arc"), fs::perms::owner_read | fs::perms::owner_write);
        InjectSaveFault(std::nullopt);
        if (!arranged) GTEST_SKIP() << "permissions do not bind in this run";
    }
    EXPECT_EQ(DescribeStore(), before);
    EXPECT_FALSE(data.Changed());
    EXPECT_EQ(Text("ov-Jul26.arc"), "earlier line\n");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"TIMEDATA.PAK", "ov-Jul26.arc"}));

    EXPECT_EQ(Pass().size(), 2u);
    EXPECT_EQ(Text("ov-Jul26.arc"),
              "earlier line\n"
              " 7/21/26  9:30a   :45 Dentist\n"
              " 7/22/26    6pm   :30 Gym\n");
}

const std::string kCannotOpen = "Unable to open archive file \"ov-Jul26.arc\".";
const std::string kDiskFull = "Error closing archive file. Disk may be FULL.";

const FileFailure kFileFailures[] = {
    {"read-only directory",
     [](const std::string& directory) {
         // Without write permission on the directory no scratch file can be created beside the
         // month's file.
         fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
         // AT_EACCESS tests the effective rights, the ones PermissionsBind lowers. If the
         // directory can still be written, the row is skipped instead of failing.
         return faccessat(AT_FDCWD, directory.c_str(), W_OK, AT_EACCESS) != 0;
     },
     kCannotOpen, "Nothing can be created in DIR: Permission denied."},
    {"read-only file",
     [](const std::string& directory) {
         // A rename over the file needs rights on the directory alone, yet a month file set to
         // read-only has to be refused and left as it is.
         fs::permissions(directory + "/ov-Jul26.arc", fs::perms::owner_read);
         return true;
     },
     kCannotOpen, "DIR/ov-Jul26.arc is read-only."},
    {"full disk while writing",
     [](const std::string&) {
         InjectSaveFault(SaveFault{SaveStep::Write, ENOSPC});
         return true;
     },
     kDiskFull, "DIR/"},
    {"short write",
     [](const std::string&) {
         // The fault carries no error number, unlike the row above with ENOSPC, and has to lead to
         // the same message.
         InjectSaveFault(SaveFault{SaveStep::Write, 0});
         return true;
     },
     kDiskFull, "DIR/"},
    {"full disk at the flush",
     [](const std::string&) {
         InjectSaveFault(SaveFault{SaveStep::Flush, ENOSPC});
         return true;
     },
     kDiskFull, "DIR/"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ArchiveFailureTest, testing::ValuesIn(kFileFailures), NamedRow());

// How a save is ended at one of its steps, and what the run does afterwards.
struct SaveEnd {
    const char* name;
    bool crash;       // killed there; otherwise that step fails with a full disk
    bool savesAgain;  // the run saves once more (its end does) before it ends
};

void PrintTo(const SaveEnd& row, std::ostream* out) {
    *out << row.name;
}

class ArchiveSaveEndTest : public ArchiveTest, public testing::WithParamInterface<SaveEnd> {
  protected:
    void LoadTheDays() {
        WriteText("ov-Jul26.arc", "earlier line\n");
        LoadDays({TermImage{Day(1), {Done("Dentist", 571, 45)}},
                  TermImage{Day(2), {Done("Gym", 1081)}}, TermImage{Day(3), {Open("Walk", 600)}}});
    }

    // A save that offers the days and takes them; false when it was killed.
    bool SaveTakingTheDays() {
        data.NoteChange();
        ui.answers.assign({BoxAnswer::Ok, BoxAnswer::Ok});
        try {
            SaveSequence(data);
            return true;
        } catch (const SimulatedCrash&) {
            return false;
        }
    }
};

// The save with its archive, ended at each of its steps in turn (the journal, the data file,
// the month file, the journal's removal). The next run first lets the import write the data
// file, then saves taking the days again: each event is then in the month file once, and in
// the data file no more.
TEST_P(ArchiveSaveEndTest, LeavesEveryEventInOnePlaceOnly) {
    const std::string archived =
        "earlier line\n"
        " 7/21/26  9:30a   :45 Dentist\n"
        " 7/22/26    6pm   :30 Gym\n";
    for (unsigned step = 1;; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        LoadTheDays();
        InjectSaveFault(SaveFault{SaveStep::Open, ENOSPC, 1, GetParam().crash, step});
        const bool ran = SaveTakingTheDays();
        const bool reached = StepsCounted() >= step;
        InjectSaveFault(std::nullopt);
        if (ran && GetParam().savesAgain) SaveTakingTheDays();

        ASSERT_EQ(Reload(), Outcome::Loaded);
        EXPECT_EQ(WriteDataFile(data), 1);
        EXPECT_TRUE(SaveTakingTheDays());
        EXPECT_EQ(Text("ov-Jul26.arc"), archived);
        ASSERT_EQ(Reload(), Outcome::Loaded);
        EXPECT_EQ(FindTerm(Day(1)), 0);
        EXPECT_EQ(FindTerm(Day(2)), 0);
        EXPECT_EQ(Titles(Day(3)), std::vector<std::string>{"Walk"});
        for (const std::string& name : Listing())
            EXPECT_TRUE(name == "TIMEDATA.PAK" || name == "TIMEDATA.BAK" || name == "ov-Jul26.arc")
                << name;

        FreshStore();
        fs::remove(PathOf("TIMEDATA.BAK"));
        if (!reached) break;
    }
}

const SaveEnd kSaveEnds[] = {
    {"killed", true, false},
    {"failed, then the run ends", false, false},
    {"failed, then saved again", false, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, ArchiveSaveEndTest, testing::ValuesIn(kSaveEnds), NamedRow());

// A disk with room for the journal but not for the new data file, for the whole run: the days
// stay in the data file; once there is room the next run archives them.
TEST_F(ArchiveTest, ADiskTooFullForTheDataFileArchivesNothing) {
    SmallFileSystem small(directory, 2 * 4096, 64 * 1024);
    if (!small.Mounted()) GTEST_SKIP() << "needs a small file system of its own (root)";
    LoadDays({TermImage{Day(1), {Done("Dentist", 571, 45)}}});
    data.NoteChange();
    EXPECT_EQ(SaveSequence(data), 0);
    EXPECT_NE(LastText().find("No space left on device. Disk is FULL\n" + PathOf("TIMEDATA.PAK")),
              std::string::npos)
        << LastText();
    EXPECT_TRUE(fs::exists(PathOf(".ov-archive.pending"))) << "the day left the store";
    data.NoteChange();
    EXPECT_EQ(SaveSequence(data), 0) << "closing";

    small.MakeRoom();
    ASSERT_EQ(Reload(), Outcome::Loaded);
    EXPECT_EQ(Titles(Day(1)), std::vector<std::string>{"Dentist"});
    data.NoteChange();
    ui.boxes.clear();
    ui.answers.assign({BoxAnswer::Ok});
    EXPECT_EQ(SaveSequence(data), 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Archiving Tuesday 7/21/26..."});
    EXPECT_EQ(Text("ov-Jul26.arc"), " 7/21/26  9:30a   :45 Dentist\n");
}

// A data file the user made read-only cannot lose the days: none is offered, nothing archived.
TEST_F(ArchiveTest, NoDayIsOfferedWhileTheDataFileIsReadOnly) {
    LoadDays({TermImage{Day(1), {Done("Dentist", 571, 45)}}});
    fs::permissions(PathOf("TIMEDATA.PAK"), fs::perms::owner_read);
    data.NoteChange();
    EXPECT_EQ(SaveSequence(data), 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The data file " + PathOf("TIMEDATA.PAK") +
                                                   " is read-only. Changes will not be saved."});
    EXPECT_EQ(Titles(Day(1)), std::vector<std::string>{"Dentist"});
    EXPECT_EQ(Listing(), std::vector<std::string>{"TIMEDATA.PAK"});
}

// No file gives a task a completed record (the load clears it): the store is broken here.
TEST_F(ArchiveTest, ACompletedTaskOccurrenceIsAnInternalError) {
    TaskImage chores;
    chores.activity = {"Chores", 421, 30, 0, 0, 0, 0, 0, kTask};
    chores.rule = {7, 1, 0, 1, 0, Day(-30)};
    LoadDays({TermImage{Day(1), {{7, 421, {}}}}}, {chores});
    const Handle task = LinkItem(LinkNext(TaskChain));
    std::uint8_t* record = LockRecord(task);
    SetFlags(record, Flags(record) | kCompleted);
    UnlockRecord(task);
    EXPECT_THROW(ArchivePass(data), ProgramEnded);
    EXPECT_NE(LastText().find("207-ARCHIVE55"), std::string::npos) << LastText();
    EXPECT_EQ(Listing(), std::vector<std::string>{"TIMEDATA.PAK"});
}

// The save archives first and then writes the data file without the day: after a restart the
// day is gone, and later saves write nothing twice.
TEST_F(ArchiveTest, TheSaveArchivesBeforeWritingTheDataFile) {
    LoadDays(
        {TermImage{Day(-2), {Done("Dentist", 571, 45)}}, TermImage{Day(0), {Open("Gym", 1081)}}});
    data.NoteChange();
    EXPECT_EQ(SaveSequence(data), 1);
    ASSERT_EQ(Reload(), Outcome::Loaded);
    EXPECT_EQ(FindTerm(Day(-2)), 0);
    EXPECT_EQ(Titles(Day(0)), std::vector<std::string>{"Gym"});
    data.NoteChange();
    EXPECT_EQ(SaveSequence(data), 1);
    EXPECT_EQ(Text("ov-Jul26.arc"), " 7/18/26  9:30a   :45 Dentist\n");
}

}  // namespace
}  // namespace ov::test
