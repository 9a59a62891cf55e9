// Other calendar programs read what the export writes and write what the import reads, so that
// the days come back as they were: calcurse and khal, both ways, in two time zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "foundation/dates.h"
#include "tests/exchange/exchange_fixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// A week of the kinds of event people keep: timed, all-day on one and on several days,
// recurring with an end, a count and an excluded day, and one of another time zone.
const std::vector<std::string> kWeek = [] {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& event : {
             Event({"UID:dentist", "DTSTAMP:20261201T000000Z", "SUMMARY:Dentist",
                    "DTSTART:20261221T090000", "DURATION:PT1H"}),
             Event({"UID:holidays", "DTSTAMP:20261201T000000Z", "SUMMARY:Holidays",
                    "DTSTART;VALUE=DATE:20261224", "DTEND;VALUE=DATE:20261227"}),
             Event({"UID:birthday", "DTSTAMP:20261201T000000Z", "SUMMARY:Birthday",
                    "DTSTART;VALUE=DATE:20261222"}),
             Event({"UID:piano", "DTSTAMP:20261201T000000Z", "SUMMARY:Piano lesson",
                    "DTSTART:20261221T140000", "DURATION:PT30M",
                    "RRULE:FREQ=WEEKLY;UNTIL=20270201T140000", "EXDATE:20261228T140000"}),
             Event({"UID:stretch", "DTSTAMP:20261201T000000Z", "SUMMARY:Stretch",
                    "DTSTART:20261221T080000", "DURATION:PT15M", "RRULE:FREQ=DAILY;COUNT=6"}),
             Event({"UID:tokyo", "DTSTAMP:20261201T000000Z", "SUMMARY:Call Tokyo",
                    "DTSTART;TZID=Asia/Tokyo:20261223T230000", "DURATION:PT30M"}),
         })
        lines.insert(lines.end(), event.begin(), event.end());
    return lines;
}();

// A changed occurrence, which calcurse does not read (it keeps such an event as one more
// event, beside the occurrence it changes).
const std::vector<std::string> kChanged =
    Event({"UID:stretch", "DTSTAMP:20261201T000000Z", "SUMMARY:Stretch later",
           "RECURRENCE-ID:20261223T080000", "DTSTART:20261223T100000", "DURATION:PT15M"});

// The agenda without the marks of recurring activities and their exceptions: calcurse writes
// a multi-day event as one repeated daily, and a changed occurrence comes back as an exception.
std::string Unmarked(const std::string& agenda) {
    return std::regex_replace(agenda, std::regex(" -rx? \\("), " (");
}

class PeersTest : public ExchangeTest, public testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        setenv("TZ", GetParam(), 1);
        tzset();
    }

    std::string Run(const std::string& command) {
        std::string text;
        std::FILE* pipe = popen(command.c_str(), "r");
        for (int c; (c = std::fgetc(pipe)) != EOF;)
            text += static_cast<char>(c);
        EXPECT_EQ(pclose(pipe), 0) << command;
        return text;
    }

    static bool Installed(const char* program) {
        return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) ==
               0;
    }

    // The week imported into the test's data file; its agenda.
    std::string ImportWeek(const std::vector<std::string>& more) {
        std::vector<std::string> lines = kWeek;
        lines.insert(lines.end(), more.begin(), more.end());
        WriteFile("week.ics", Calendar(lines));
        std::string out, errors;
        EXPECT_EQ(Import(directory + "/week.ics", out, errors), 0) << errors;
        return Agenda({"12/20/26", "--days", "9"});
    }

    std::string ExportWeek() {
        std::string exported, errors;
        EXPECT_EQ(Export({"12/20/26", "--days", "9"}, exported, errors), 0) << errors;
        WriteFile("ours.ics", exported);
        return directory + "/ours.ics";
    }

    // The calendar of another program imported into a new data file; its agenda.
    std::string AgendaOfTheirs(const std::string& calendar) {
        for (const char* name : {"TIMEDATA.PAK", "TIMEDATA.BAK", "TIMEDATA.UID"})
            fs::remove(directory + "/" + name);
        WriteFile("theirs.ics", calendar);
        std::string out, errors;
        EXPECT_EQ(Import(directory + "/theirs.ics", out, errors), 0) << errors;
        EXPECT_EQ(out.find("Left out"), std::string::npos) << out;
        return Agenda({"12/20/26", "--days", "9"});
    }
};

TEST_P(PeersTest, CalcurseShowsTheExportAndGivesTheDaysBack) {
    if (!Installed("calcurse")) GTEST_SKIP() << "calcurse is not installed (scripts/setup.sh)";
    const std::string original = ImportWeek({});
    const std::string ours = ExportWeek();
    const std::string data = directory + "/calcurse";
    fs::create_directory(data);
    std::ofstream(data + "/apts");
    std::ofstream(data + "/todo");
    const std::string calcurse = "calcurse -C " + data + " -D " + data;
    const std::string report = Run(calcurse + " -i " + ours + " 2>&1");
    EXPECT_NE(report.find(" 0 skipped"), std::string::npos) << report;
    const std::string theirs = Run(calcurse + " -xical");
    EXPECT_EQ(Unmarked(AgendaOfTheirs(theirs)), Unmarked(original));
}

TEST_P(PeersTest, KhalShowsTheExportAndGivesTheDaysBack) {
    if (!Installed("khal")) GTEST_SKIP() << "khal is not installed (scripts/setup.sh)";
    const std::string original = ImportWeek(kChanged);
    const std::string ours = ExportWeek();
    const std::string home = directory + "/khal";
    fs::create_directories(home + "/calendar");
    std::ofstream(home + "/config") << "[calendars]\n[[ours]]\npath = " << home
                                    << "/calendar\n[locale]\nlocal_timezone = " << GetParam()
                                    << "\ndefault_timezone = " << GetParam()
                                    << "\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                       "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d "
                                       "%H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n";
    const std::string khal = "XDG_DATA_HOME=" + home + " khal -c " + home + "/config";
    Run(khal + " import --batch " + ours);

    // khal's days as the agenda's: "date" lines, then "begin|title" (no begin: all day).
    std::string shown;
    std::istringstream agenda(original);
    for (std::string line; std::getline(agenda, line);) {
        std::smatch day, row;
        if (std::regex_search(line, day, std::regex("^\\w+ (\\d+)/(\\d+)/(\\d+) "))) {
            shown += "=20" + day[3].str() + "-" + (day[1].length() == 1 ? "0" : "") + day[1].str() +
                     "-" + (day[2].length() == 1 ? "0" : "") + day[2].str() + "\n";
        } else if (std::regex_search(
                       line, row, std::regex("^ ?(\\d+):(\\d+)([ap]) (.*?)( -rx?)? \\((.*)\\)$")) &&
                   row[4] != "FREE") {
            int hour = std::stoi(row[1]) % 12 + (row[3] == "p" ? 12 : 0);
            char begin[8];
            std::snprintf(begin, sizeof begin, "%02d:%s", hour, row[2].str().c_str());
            shown += (row[6] == ":00" ? std::string() : begin) + "|" + row[4].str() + "\n";
        }
    }
    std::string theirDays = Run(khal + " list 2026-12-20 9d --format '{start-time}|{title}' " +
                                "--day-format '={date}'");
    // khal lists a day's all-day events first, as the agenda does, and the rest by time.
    EXPECT_EQ(theirDays, std::regex_replace(shown, std::regex("=[-0-9]+\n(?==|$)"), ""));

    std::string theirs;
    for (const auto& file : fs::directory_iterator(home + "/calendar")) {
        std::ifstream in(file.path());
        theirs += std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(Unmarked(AgendaOfTheirs(theirs)), Unmarked(original));
}

// calcurse's own file comes in: its alarms written wrongly (TRIGGER:-P300S) are left out with
// a note, its rules become recurring activities.
TEST_P(PeersTest, CalcursesOwnFileComesIn) {
    if (!Installed("calcurse")) GTEST_SKIP() << "calcurse is not installed (scripts/setup.sh)";
    const std::string data = directory + "/calcurse";
    fs::create_directory(data);
    std::ofstream(data + "/apts")
        << "12/21/2026 @ 09:00 -> 12/21/2026 @ 10:00 |Dentist\n"
           "12/22/2026 [1] Mum's birthday\n"
           "12/21/2026 @ 14:00 -> 12/21/2026 @ 14:30 {1W -> 02/01/2027} |Piano lesson\n"
           "12/21/2026 @ 08:00 -> 12/21/2026 @ 08:15 {1D !12/23/2026} |Stretch\n"
           "12/23/2026 @ 17:00 -> 12/23/2026 @ 18:00 {2M} !Book club\n";
    std::ofstream(data + "/todo");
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

INSTANTIATE_TEST_SUITE_P(Zones, PeersTest, testing::Values("Europe/Berlin", "America/New_York"),
                         [](const auto& zone) {
                             std::string name = zone.param;
                             return name.substr(0, name.find('/'));
                         });

}  // namespace
}  // namespace ov::test
