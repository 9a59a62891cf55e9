#include "shell/agenda.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "datafile/pakload.h"
#include "foundation/clock.h"
#include "foundation/dates.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "store/records.h"
#include "store/state.h"
#include "tests/support/captured.h"
#include "tests/support/datafile_image.h"
#include "tests/support/recording_ui.h"
#include "tests/support/row_name.h"
#include "tests/support/scratch.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

// Minutes after midnight plus one, so 9:00 is 541 and 10:30 is 631. Midnight itself is 1, which
// leaves 0 to stand for no time.
std::uint16_t At(int hour, int minute) {
    return static_cast<std::uint16_t>(hour * 60 + minute + 1);
}

class AgendaTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallClock(&clock); }
    void TearDown() override {
        InstallClock(nullptr);
        ResetStore();
        Today = 0;
    }

    void WriteData(const test::FileImage& image) {
        std::vector<std::uint8_t> bytes = image.Bytes();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before a run reads it.
        std::ofstream(directory + "/TIMEDATA.PAK", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // Runs the agenda with the arguments; its standard output and error.
    int Run(const std::vector<std::string>& arguments, std::string& out, std::string& errors) {
        AgendaRequest request;
        const test::CapturedOutput outFile, errorFile;
        int code = ParseAgendaArguments(arguments, request, errorFile.File()) ? -1 : 2;
        if (code == -1) {
            FileLocator locate{[this](const std::string& name) -> std::optional<std::string> {
                                   std::string path = directory + "/" + name;
                                   return fs::exists(path) ? std::optional(path) : std::nullopt;
                               },
                               directory};
            code = RunAgenda(request, locate, outFile.File(), errorFile.File());
        }
        out = outFile.Text();
        errors = errorFile.Text();
        return code;
    }

    FixedClock clock{LocalTime{2026, 12, 20, 8, 0}};
    DayNumber today = DateToDayNumber(12, 20, 2026);
    const test::ScratchDirectory scratch{"ov-agenda"};
    const std::string directory = scratch.Path();
};

TEST_F(AgendaTest, PrintsTheDayAsItWouldBePrinted) {
    test::FileImage image;
    image.firstSaveDay = image.lastSaveDay = today;
    test::TermImage day{today};
    day.entries.push_back({0,
                           static_cast<std::int16_t>(At(9, 0)),
                           {"Caf\xE9 with Sam", At(9, 0), 60, 0, 0, 0, 0, 0, FixedTime}});
    // This record has 0 where the fixed event has its start; the row's time is the entry's own
    // minute, 631, printed as 10:30a.
    day.entries.push_back(
        {0, static_cast<std::int16_t>(At(10, 30)), {"Review", 0, 30, At(10, 30)}});
    image.terms.push_back(day);
    WriteData(image);

    std::string out, errors;
    ASSERT_EQ(Run({}, out, errors), 0) << errors;
    // The events take 60 + 30 = 90 minutes of the 120 from 9:00 to 11:00, hence 1:30, :30 free and
    // 75% full. The single byte E9 of the title comes out as a UTF-8 é.
    EXPECT_EQ(out,
              "Sunday 12/20/26 * 2 events occupying 1:30 (:30 free) 75% full\n"
              " 9:00a Café with Sam (1:00)\n"
              "10:00a FREE (:30)\n"
              "10:30a Review (:30)\n");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(fs::directory_iterator(directory)->path().filename(), "TIMEDATA.PAK");
}

// The agenda makes only the activities of the days it prints: those of its first and last day
// are there, those of the days around them are not needed.
TEST_F(AgendaTest, PrintsTheActivitiesOfItsFirstAndLastDay) {
    test::FileImage image;
    image.firstSaveDay = image.lastSaveDay = today;
    for (int d = -1; d <= 2; ++d) {
        test::TermImage day{static_cast<std::uint16_t>(today + d)};
        day.entries.push_back(
            {0,
             static_cast<std::int16_t>(At(9, 0)),
             {"Day " + std::to_string(d + 1), At(9, 0), 60, 0, 0, 0, 0, 0, FixedTime}});
        image.terms.push_back(day);
    }
    WriteData(image);

    std::string out, errors;
    ASSERT_EQ(Run({"12/20/2026", "--days", "2"}, out, errors), 0) << errors;
    EXPECT_EQ(out,
              "Sunday 12/20/26 * 1 event occupying 1:00 \n"
              " 9:00a Day 1 (1:00)\n"
              "Monday 12/21/26 <+1> 1 event occupying 1:00 \n"
              " 9:00a Day 2 (1:00)\n");
}

TEST_F(AgendaTest, AnEventThatDoesNotFitShowsNoTime) {
    test::FileImage image;
    image.firstSaveDay = image.lastSaveDay = today;
    test::TermImage day{static_cast<std::uint16_t>(today - 1)};
    // The entry's minute is 0, so the row has blanks for a time, although the record itself
    // carries 9:00 and 12:00.
    day.entries.push_back({0, 0, {"Missed", 0, 120, At(9, 0), At(12, 0)}});
    image.terms.push_back(day);
    WriteData(image);

    std::string out, errors;
    ASSERT_EQ(Run({"12/19/26"}, out, errors), 0) << errors;
    EXPECT_EQ(out,
              "Saturday 12/19/26 <-1> * Archived *\n"
              "       Missed (2:00)\n");
}

// A title is the file's text: control characters in it (a terminal escape, a line break)
// are printed as "?", so they can neither steer the terminal nor break the rows.
TEST_F(AgendaTest, ControlCharactersOfATitleArePrintedAsQuestionMarks) {
    test::FileImage image;
    image.firstSaveDay = image.lastSaveDay = today;
    test::TermImage day{today};
    day.entries.push_back({0,
                           static_cast<std::int16_t>(At(9, 0)),
                           {"\x1B[2J\tSam\r\nX\x7F\xE9", At(9, 0), 60, 0, 0, 0, 0, 0, FixedTime}});
    image.terms.push_back(day);
    WriteData(image);

    std::string out, errors;
    ASSERT_EQ(Run({}, out, errors), 0) << errors;
    // Each control byte gets its own mark: escape, tab, carriage return, line feed and 7F make
    // five, while E9 is kept as a letter. With no gap in the day, the header ends after the
    // occupied time and a space.
    EXPECT_EQ(out,
              "Sunday 12/20/26 * 1 event occupying 1:00 \n"
              " 9:00a ?[2J?Sam??X?é (1:00)\n");
}

TEST_F(AgendaTest, SeveralDaysFromANamedDayWithoutAnyData) {
    // Has to exist before Run, since it is what collects the welcome box raised during the start.
    test::RecordingInterface ui;
    std::string out, errors;
    ASSERT_EQ(Run({"wed", "--days", "2"}, out, errors), 0);
    EXPECT_EQ(out,
              "Wednesday 12/23/26 <+3> 0 events occupying :00 \n"
              "Thursday 12/24/26 <+4> 0 events occupying :00 \n");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("Welcome to Orvandel !!"), std::string::npos);
    EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.PAK")) << "the agenda saves nothing";
}

struct RefusedArguments {
    const char* name;
    std::vector<std::string> arguments;
    // A fragment to be found somewhere in the error output, not the whole of it.
    const char* error;
};

const RefusedArguments kRefusedArguments[] = {
    {"not a day", {"someday"}, "\"someday\" is not a day"},
    {"no days", {"--days", "0"}, "--days takes a number from 1 to 366"},
    {"days not a number", {"--days", "x"}, "--days takes a number"},
    {"two days", {"today", "tomorrow"}, "usage: ov --agenda [DAY] [--days N]"},
};

// A fixture of its own, so the rows can use Run while the plain tests of AgendaTest stay without a
// parameter.
class AgendaArgumentsTest : public AgendaTest,
                            public testing::WithParamInterface<RefusedArguments> {};

TEST_P(AgendaArgumentsTest, RefusesWhatIsNotADayOrACount) {
    const RefusedArguments& c = GetParam();
    std::string out, errors;
    EXPECT_EQ(Run(c.arguments, out, errors), 2);
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, AgendaArgumentsTest, testing::ValuesIn(kRefusedArguments),
                         test::NamedRow());

// When the store's memory is full a day cannot be made: the agenda says so, prints the other
// days and ends with a failure status instead of leaving the day out unnoticed.
TEST_F(AgendaTest, ADayThatCannotBeBuiltIsReportedAndFailsTheRun) {
    // The start makes the assumptions record and three chains, each day a link, a record and an
    // entry chain: the eighth block of the local heap is the second day's link.
    WriteData(test::FileImage{});
    test::RecordingInterface ui;
    // Counting starts here, so the data file and the recorder come first. The start takes blocks 1
    // to 4 and Monday 5 to 7; a change in what the start allocates moves the number. Wednesday
    // still succeeds because just the one allocation fails.
    FailNthAllocation(HeapKind::Local, 8);
    std::string out, errors;
    EXPECT_EQ(Run({"tomorrow", "--days", "3"}, out, errors), kDayNotBuilt);
    ClearAllocationFaults();
    EXPECT_EQ(out,
              "Monday 12/21/26 <+1> 0 events occupying :00 \n"
              "Wednesday 12/23/26 <+3> 0 events occupying :00 \n");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "*** Insufficient Memory ***\n\nCouldn't add new schedule. (01)"}));
    EXPECT_NE(errors.find("ov: the schedule of Tuesday 12/22/26 could not be built: the "
                          "scheduler's memory is full\n"),
              std::string::npos)
        << errors;
}

// Output that cannot be written (a full disk) fails the run, said on standard error.
TEST_F(AgendaTest, OutputThatCannotBeWrittenFailsTheRun) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const test::CapturedOutput errors;
    FileLocator locate{[](const std::string&) { return std::optional<std::string>(); }, directory};
    EXPECT_EQ(RunAgenda(AgendaRequest{"today", 3}, locate, full, errors.File()), 1);
    std::fclose(full);
    EXPECT_EQ(errors.Text(), "ov: the output could not be written: No space left on device\n");
}

// A data file the agenda cannot read ends it with its message and a failure status.
TEST_F(AgendaTest, AnUnreadableDataFileEndsWithAFailureStatus) {
    std::ofstream(directory + "/TIMEDATA.PAK") << "not a data file";
    AgendaConsole console;
    InstallUserInterface(&console);
    std::string out, errors;
    // The run happens in a child process, so its exit does not end the tests and out and errors
    // stay empty here. The pattern is matched against the child's real standard error, not the
    // temporary file.
    EXPECT_EXIT(Run({}, out, errors), ::testing::ExitedWithCode(1), "TIMEDATA.PAK file corrupted");
    // The console is a local, so it must be uninstalled before it goes out of scope.
    InstallUserInterface(nullptr);
}

}  // namespace
}  // namespace ov
