// The export and the import as the terminal runs them: files in, files and text out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/atomicfile.h"
#include "foundation/mem.h"
#include "shell/agenda.h"
#include "shell/icscommands.h"
#include "store/records.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/captured.h"
#include "wsys/instance.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

class CommandsTest : public ExchangeTest {
  protected:
    // A week of schedules: one-time events of every kind on today and tomorrow, and two tasks.
    FileImage Week() const {
        FileImage image;
        image.firstSaveDay = image.lastSaveDay = today;
        TaskImage walk{{"Walk", At(18, 0), 45, 0, 0, 0, 0, 0, Task | FixedTime},
                       {1, EveryNDays, 0, 1, 0, today}};
        TaskImage review{{"Review", 0, 60, At(10, 0), At(17, 0), 0, 0, 0, Task},
                         {2, Weekly, 0x3E, 1, 0, today}};  // work days
        image.tasks = {review, walk};
        TermImage sunday{today};
        sunday.entries = {
            {0,
             static_cast<std::int16_t>(At(7, 0)),
             {"Run", At(7, 0), 30, 0, 0, 0, 0, 0, Completed | FixedTime}},
            {0, 0, {"Missed", At(7, 30), 15, 0, 0, 0, 0, 0, FixedTime}},
            {0,
             0,
             {"Meeting", At(9, 0), 60, 0, 0, 0, 10, 0,
              FixedTime | Highlighted | AlarmOn | AlarmAtBegin}},
            {0, 0, {"Tidy up", 0, 30, At(10, 30), At(20, 0), 0, -5, 0, AlarmOn | AlarmAtEnd}},
            {1, 0},
        };
        sunday.entries[4].taskId = 1;
        TermImage monday{static_cast<std::uint16_t>(today + 1)};
        monday.entries = {
            {2, 0}, {1, 0}, {0, 0, {"Late show", At(23, 30), 60, 0, 0, 0, 0, 0, FixedTime}}};
        image.terms = {sunday, monday};
        return image;
    }

    static std::string Block(const std::string& text, const std::string& summary) {
        std::size_t at = text.find("SUMMARY:" + summary + "\r\n");
        if (at == std::string::npos) return "";
        std::size_t begin = text.rfind("BEGIN:VEVENT", at);
        return text.substr(begin, text.find("END:VEVENT", at) - begin);
    }

    static std::vector<std::string> Uids(const std::string& text) {
        std::vector<std::string> uids;
        for (std::size_t at = text.find("UID:"); at != std::string::npos;
             at = text.find("UID:", at + 1))
            uids.push_back(text.substr(at, text.find("\r\n", at) - at));
        return uids;
    }
};

TEST_F(CommandsTest, ExportsThePlacedEventsAsTheSchedulerResolvesThem) {
    WriteData(Week());
    std::string out, errors;
    ASSERT_EQ(Export({"--days", "2"}, out, errors), 0) << errors;
    EXPECT_EQ(errors, "ov: 1 event was left out: it does not fit its schedule\n");
    EXPECT_EQ(out.find("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvandel//ov 2.0//EN\r\n"), 0u);
    EXPECT_NE(out.find("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"), std::string::npos);
    EXPECT_EQ(Block(out, "Missed"), "") << "it does not fit: 7:30 is past";
    EXPECT_EQ(Block(out, "Run"),
              "BEGIN:VEVENT\r\nUID:20261220-" + Uids(Block(out, "Run")).at(0).substr(13) +
                  "\r\nDTSTAMP:20261220T070000Z\r\nDTSTART;TZID=Europe/Berlin:20261220T070000\r\n"
                  "DURATION:PT30M\r\nSUMMARY:Run\r\nCATEGORIES:COMPLETED\r\n");
    EXPECT_NE(Block(out, "Meeting")
                  .find("DTSTART;TZID=Europe/Berlin:20261220T090000\r\nDURATION:PT1H\r\n"
                        "SUMMARY:Meeting\r\nPRIORITY:1\r\nBEGIN:VALARM\r\n"
                        "ACTION:DISPLAY\r\nDESCRIPTION:Meeting\r\nTRIGGER:-PT10M\r\n"),
              std::string::npos);
    EXPECT_NE(Block(out, "Tidy up").find("DTSTART;TZID=Europe/Berlin:20261220T103000\r\n"),
              std::string::npos)
        << "a floating event at its scheduled begin";
    EXPECT_NE(Block(out, "Tidy up").find("TRIGGER;RELATED=END:PT5M\r\n"), std::string::npos);
    EXPECT_NE(Block(out, "Late show")
                  .find("DTSTART;TZID=Europe/Berlin:20261221T233000\r\nDURATION:PT1H\r\n"),
              std::string::npos);
    EXPECT_NE(Block(out, "Review").find("DTSTART;TZID=Europe/Berlin:20261221T100000\r\n"),
              std::string::npos);
    EXPECT_EQ(Uids(out).size(), 7u);
}

// As the agenda: a day whose schedule cannot be made (the store's memory is full) is named and
// fails the run, and the calendar holds the other days.
TEST_F(CommandsTest, ADayThatCannotBeBuiltFailsTheExport) {
    WriteData(FileImage{});
    // Beyond the start's four blocks, each day takes three: the eighth is the second day's.
    FailNthAllocation(HeapKind::Local, 8);
    const CapturedOutput out, errors;
    AgendaRequest request{"tomorrow", 3};
    EXPECT_EQ(RunExportIcs(request, Locator(), out.File(), errors.File()), kDayNotBuilt);
    ClearAllocationFaults();
    const auto firstLine = [](const std::string& text) {
        return text.substr(0, text.find('\n') + 1);
    };
    EXPECT_EQ(firstLine(errors.Text()),
              "ov: the schedule of Tuesday 12/22/26 could not be built: the scheduler's memory "
              "is full\n");
    EXPECT_EQ(firstLine(out.Text()), "BEGIN:VCALENDAR\r\n");
}

// A calendar that subscribes to the export updates its events instead of adding them again:
// each keeps its UID when its time changes or other events come and go.
TEST_F(CommandsTest, AnEventKeepsItsUidAcrossExports) {
    FileImage week = Week();
    WriteData(week);
    std::string first, second, errors;
    ASSERT_EQ(Export({"--days", "2"}, first, errors), 0);
    week.terms[0].entries[2].activity.preferredBegin = At(11, 0);
    week.terms[0].entries.insert(week.terms[0].entries.begin() + 2,
                                 {0, 0, {"Extra", At(8, 30), 10, 0, 0, 0, 0, 0, FixedTime}});
    WriteData(week);
    ASSERT_EQ(Export({"--days", "2"}, second, errors), 0);
    EXPECT_NE(Block(second, "Meeting").find("T110000"), std::string::npos);
    std::vector<std::string> before = Uids(first);
    std::vector<std::string> after = Uids(second);
    for (const std::string& uid : before)
        EXPECT_NE(std::find(after.begin(), after.end(), uid), after.end()) << uid;
    EXPECT_EQ(after.size(), before.size() + 1);
}

// Exported, imported into a new data file and exported again, the days are the same.
TEST_F(CommandsTest, ARoundTripSchedulesTheDaysAsTheOriginals) {
    WriteData(Week());
    std::string original, again, out, errors;
    ASSERT_EQ(Export({"--days", "7"}, original, errors), 0);
    fs::remove(directory + "/TIMEDATA.PAK");
    WriteFile("week.ics", original);
    ASSERT_EQ(Import(directory + "/week.ics", out, errors), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_NE(out.find("16 imported, 0 left out, into " + directory + "/TIMEDATA.PAK\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.BAK")) << "there was no data file before";
    ASSERT_EQ(Export({"--days", "7"}, again, errors), 0);
    EXPECT_EQ(again, original);
}

TEST_F(CommandsTest, AnImportAddsToTheDataFileAndKeepsThePreviousAsTheBackup) {
    WriteData(Week());
    std::string before = ReadFile("TIMEDATA.PAK");
    WriteFile(
        "one.ics",
        Calendar(Event({"UID:x", "DTSTART:20261221T120000", "DURATION:PT45M", "SUMMARY:Lunch"})));
    std::string out, errors;
    ASSERT_EQ(Import(directory + "/one.ics", out, errors), 0) << errors;
    EXPECT_EQ(out, "Imported from " + directory +
                       "/one.ics:\n  \"Lunch\": on Mon 12/21/26 at 12pm\n"
                       "1 imported, 0 left out, into " +
                       directory + "/TIMEDATA.PAK\n");
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), before);
    EXPECT_EQ(Agenda({"tomorrow"}),
              "Monday 12/21/26 <+1> 4 events occupying 3:30 (11:00 free) 24% full\n"
              "10:00a Review -r (1:00)\n"
              "11:00a FREE (1:00)\n"
              "12:00p Lunch (:45)\n"
              "12:45p FREE (5:15)\n"
              " 6:00p Walk -r (:45)\n"
              " 6:45p FREE (4:45)\n"
              "11:30p Late show (1:00)\n");
}

// Whatever stops an import, the data file stays as it was and nothing is left beside it.
TEST_F(CommandsTest, AFailedImportChangesNothing) {
    WriteData(Week());
    const std::string before = ReadFile("TIMEDATA.PAK");
    WriteFile("bad.ics", Calendar(Event({"SUMMARY:x", "DTSTART:20261340T090000"})));
    WriteFile("good.ics", Calendar(Event({"SUMMARY:x", "DTSTART:20261221T090000"})));
    fs::create_directory(directory + "/folder");
    { std::ofstream(directory + "/huge.ics"); }
    fs::resize_file(directory + "/huge.ics", 9u << 20);
    struct Case {
        const char* name;
        std::string file;
        const char* message;
        std::optional<SaveFault> fault = std::nullopt;
    } cases[] = {
        {"malformed", directory + "/bad.ics",
         "bad.ics: the event \"x\" has an invalid date: 20261340T090000; nothing was imported\n"},
        {"missing", directory + "/none.ics", "none.ics: No such file or directory\n"},
        {"a directory", directory + "/folder", "folder: not a file\n"},
        {"too large", directory + "/huge.ics",
         "huge.ics: larger than 8 MiB; nothing was imported\n"},
        {"the save fails", directory + "/good.ics", "ov: nothing was imported\n",
         SaveFault{SaveStep::Rename}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InjectSaveFault(c.fault);
        std::string out, errors;
        EXPECT_EQ(Import(c.file, out, errors), 1);
        InjectSaveFault(std::nullopt);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(ReadFile("TIMEDATA.PAK"), before);
        EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.BAK"));
        EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.PAK.tmp"));
    }
}

// The desktop program would write its own store over the imported events when it saves, also
// when the import reaches its data file through a link from another directory.
TEST_F(CommandsTest, AnImportIsRefusedWhileTheDesktopProgramRuns) {
    WriteData(Week());
    const std::string before = ReadFile("TIMEDATA.PAK");
    WriteFile("good.ics", Calendar(Event({"SUMMARY:x", "DTSTART:20261221T090000"})));
    fs::create_directory(directory + "/linked");
    fs::create_symlink(directory + "/TIMEDATA.PAK", directory + "/linked/TIMEDATA.PAK");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t desktop = fork();
    if (desktop == 0) {
        bool claimed = wsys::ClaimDataDirectory(directory);
        (void)!write(ready[1], &claimed, 1);
        pause();
        _exit(0);
    }
    bool claimed = false;
    ASSERT_EQ(read(ready[0], &claimed, 1), 1);
    ASSERT_TRUE(claimed);
    const std::string refusal = "Orvandel is running on " +
                                fs::canonical(directory + "/TIMEDATA.PAK").string() +
                                "; close it first";
    for (const std::string& into : {directory, directory + "/linked"}) {
        SCOPED_TRACE(into);
        std::string out, errors;
        EXPECT_EQ(Import(directory + "/good.ics", out, errors, into), 1);
        EXPECT_NE(errors.find(refusal), std::string::npos) << errors;
    }
    kill(desktop, SIGTERM);
    waitpid(desktop, nullptr, 0);
    EXPECT_EQ(ReadFile("TIMEDATA.PAK"), before);
    EXPECT_TRUE(fs::is_symlink(directory + "/linked/TIMEDATA.PAK"));
}

// Beside a lone backup a new data file of imported events alone would become the backup at the
// scheduler's next save, and the older data would be in neither file: the import refuses and
// says how to go on from the backup, which then takes the events.
TEST_F(CommandsTest, AnImportNextToALoneBackupIsRefusedUntilTheBackupIsTakenUp) {
    const std::vector<std::uint8_t> week = Week().Bytes();
    WriteFile("TIMEDATA.BAK", std::string(week.begin(), week.end()));
    WriteFile("good.ics", Calendar(Event({"SUMMARY:Dentist", "DTSTART:20261221T090000"})));
    std::string out, errors;
    EXPECT_EQ(Import(directory + "/good.ics", out, errors), 1);
    EXPECT_NE(errors.find("ov: TIMEDATA.PAK is missing from " + directory +
                          ", but TIMEDATA.BAK there holds the last saved data. Nothing was "
                          "imported: copy TIMEDATA.BAK to TIMEDATA.PAK"),
              std::string::npos)
        << errors;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(directory + "/TIMEDATA.PAK"));
    EXPECT_EQ(ReadFile("TIMEDATA.BAK"), std::string(week.begin(), week.end()));

    fs::copy_file(directory + "/TIMEDATA.BAK", directory + "/TIMEDATA.PAK");
    ASSERT_EQ(Import(directory + "/good.ics", out, errors), 0) << errors;
    const std::string monday = Agenda({"12/21/26"});
    EXPECT_NE(monday.find("Dentist"), std::string::npos) << monday;
    EXPECT_NE(monday.find("Late show"), std::string::npos) << monday;
}

// Another calendar program's file comes in, and that program reads what the export writes.
class CalcurseTest : public ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        if (std::system("command -v calcurse >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "calcurse is not installed (scripts/setup.sh installs it)";
    }

    std::string Run(const std::string& command) {
        std::string text;
        std::FILE* pipe = popen(command.c_str(), "r");
        for (int c; (c = std::fgetc(pipe)) != EOF;)
            text += static_cast<char>(c);
        EXPECT_EQ(pclose(pipe), 0) << command;
        return text;
    }

    std::string NewCalcurseDirectory(const std::string& name, const std::string& appointments) {
        std::string path = directory + "/" + name;
        fs::create_directory(path);
        std::ofstream(path + "/apts") << appointments;
        std::ofstream(path + "/todo");
        return path;
    }
};

TEST_F(CalcurseTest, ImportsWhatCalcurseExports) {
    std::string data = NewCalcurseDirectory(
        "calcurse",
        "12/21/2026 @ 09:00 -> 12/21/2026 @ 10:00 |Dentist\n"
        "12/22/2026 [1] Mum's birthday\n"
        "12/21/2026 @ 14:00 -> 12/21/2026 @ 14:30 {1W -> 02/01/2027} |Piano lesson\n"
        "12/21/2026 @ 08:00 -> 12/21/2026 @ 08:15 {1D !12/23/2026} |Stretch\n"
        "12/23/2026 @ 17:00 -> 12/23/2026 @ 18:00 {2M} !Book club\n");
    WriteFile("calcurse.ics", Run("calcurse -C " + data + " -D " + data + " -xical"));
    std::string out, errors;
    ASSERT_EQ(Import(directory + "/calcurse.ics", out, errors), 0) << errors;
    EXPECT_NE(out.find("  \"Piano lesson\": recurring from Mon 12/21/26 at 2pm until 2/1/27\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"Book club\": recurring from Wed 12/23/26 at 5pm; an alarm that cannot be "
                       "read was left out\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(Agenda({"12/21/26", "--days", "3"}),
              "Monday 12/21/26 <+1> 3 events occupying 1:45 (4:45 free) 26% full\n"
              " 8:00a Stretch -r (:15)\n"
              " 8:15a FREE (:45)\n"
              " 9:00a Dentist (1:00)\n"
              "10:00a FREE (4:00)\n"
              " 2:00p Piano lesson -r (:30)\n"
              "Tuesday 12/22/26 <+2> 2 events occupying :15 (8:00 free) 03% full\n"
              "12:00a Mum's birthday (:00)\n"
              "12:00a FREE (8:00)\n"
              " 8:00a Stretch -r (:15)\n"
              "Wednesday 12/23/26 <+3> 1 event occupying 1:00 \n"
              " 5:00p Book club -r (1:00)\n");
}

TEST_F(CalcurseTest, CalcurseReadsTheExport) {
    FileImage image;
    image.firstSaveDay = image.lastSaveDay = today;
    TermImage monday{static_cast<std::uint16_t>(today + 1)};
    monday.entries = {{0, 0, {"Dentist", At(9, 0), 60, 0, 0, 0, 0, 0, FixedTime}},
                      {0, 0, {"Caf\xE9 with Sam", 0, 30, At(11, 0), At(12, 0)}}};
    image.terms = {monday};
    WriteData(image);
    std::string exported, errors;
    ASSERT_EQ(Export({"tomorrow", "--days", "1"}, exported, errors), 0);
    WriteFile("export.ics", exported);
    std::string data = NewCalcurseDirectory("calcurse", "");
    EXPECT_EQ(Run("calcurse -C " + data + " -D " + data + " -i " + directory + "/export.ics 2>&1"),
              "Import process report: 0041 lines read\n2 apps / 0 events / 0 todos / 0 skipped\n");
    EXPECT_EQ(Run("calcurse -C " + data + " -D " + data +
                  " -Q --from 12/21/2026 --days 1 --format-apt "
                  "'%(start:%H:%M)-%(end:%H:%M) %m\\n'"),
              "12/21/26:\n09:00-10:00 Dentist\n11:00-11:30 Caf\xC3\xA9 with Sam\n");
}

}  // namespace
}  // namespace ov::test
