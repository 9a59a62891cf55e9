/*
 * Builds calendar text for the exchange tests and runs the import, the export and the agenda
 * against a scratch directory with their output captured. SetUp fixes the clock, the day and
 * minute, the runtime directory and the store, which the code under test shares with the fixture,
 * and TearDown clears the clock, the day and the store again. Plan and Refusal only read a
 * calendar, while Export, Import and Agenda run a whole command, each after resetting the store.
 */
#include "tests/exchange/exchange_fixture.h"

#include <libical/ical.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datafile/pakload.h"
#include "foundation/dates.h"
#include "foundation/today.h"
#include "icalendar/icsimport.h"
#include "shell/agenda.h"
#include "shell/icscommands.h"
#include "store/state.h"
#include "tests/support/captured.h"
#include "wsys/instance.h"
#include "wsys/runtime.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

void FreshStore() {
    ResetStore();
}

}  // namespace

std::string Calendar(const std::vector<std::string>& lines) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

std::vector<std::string> Event(const std::vector<std::string>& properties) {
    std::vector<std::string> lines{"BEGIN:VEVENT"};
    lines.insert(lines.end(), properties.begin(), properties.end());
    lines.push_back("END:VEVENT");
    return lines;
}

// Minutes of the day count from 1: midnight is 1, 8:00 is 481 and 23:59 is 1440. This keeps 0
// apart from midnight, and the import tests expect a begin of 0 on an all-day event.
std::uint16_t At(int hour, int minute) {
    return static_cast<std::uint16_t>(hour * 60 + minute + 1);
}

std::vector<OneTimeImport> OneTimes(const ImportPlan& plan) {
    std::vector<OneTimeImport> all;
    for (const ImportObject& object : plan.objects)
        all.insert(all.end(), object.oneTime.begin(), object.oneTime.end());
    return all;
}

std::vector<RecurringImport> Recurrings(const ImportPlan& plan) {
    std::vector<RecurringImport> all;
    for (const ImportObject& object : plan.objects) {
        if (object.recurring) all.push_back(*object.recurring);
    }
    return all;
}

std::set<DayNumber> LibraryOccurrences(const std::string& rule, const std::string& start,
                                       DayNumber last) {
    icalrecur_iterator* iterator = icalrecur_iterator_new(
        icalrecurrencetype_from_string(rule.c_str()), icaltime_from_string(start.c_str()));
    std::set<DayNumber> days;
    for (icaltimetype t = icalrecur_iterator_next(iterator); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(iterator)) {
        DayNumber day = DateToDayNumber(t.month, t.day, t.year);
        // A rule with neither COUNT nor UNTIL need not reach the null time, so this break ends the
        // loop; `last` itself still counts. Occurrences come in order of time, so none within the
        // range follows.
        if (day > last) break;
        days.insert(day);
    }
    icalrecur_iterator_free(iterator);
    return days;
}

void ExchangeTest::SetUp() {
    InstallClock(&clock);
    today = DateToDayNumber(12, 20, 2026);
    Today = today;
    CurrentMinute = At(8, 0);
    wsys::SetRuntimeDirectory(directory);
    FreshStore();
}

void ExchangeTest::TearDown() {
    FreshStore();
    // The installed clock is a member of this fixture, so the pointer has to go before the fixture
    // is destroyed.
    InstallClock(nullptr);
    wsys::ReleaseInstanceLock("ov");
    wsys::SetRuntimeDirectory("");
    Today = 0;
}

ImportPlan ExchangeTest::Plan(const std::string& text) {
    ImportPlan plan;
    std::optional<std::string> refusal = ReadCalendar(text, today, plan);
    // The message is evaluated only when the expectation fails, so an empty optional is not
    // dereferenced. A failure does not end the test, so callers check the plan's size before
    // indexing.
    EXPECT_FALSE(refusal) << *refusal;
    return plan;
}

std::string ExchangeTest::Refusal(const std::string& text) {
    ImportPlan plan;
    return ReadCalendar(text, today, plan).value_or("");
}

void ExchangeTest::WriteFile(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps CRLF line ends as given. The temporary stream closes the file at the end
    // of the statement, so a command run next finds it complete.
    std::ofstream(directory + "/" + name, std::ios::binary) << bytes;
}

void ExchangeTest::WriteData(const FileImage& image) const {
    std::vector<std::uint8_t> bytes = image.Bytes();
    WriteFile("TIMEDATA.PAK", std::string(bytes.begin(), bytes.end()));
}

std::string ExchangeTest::ReadFile(const std::string& name) const {
    std::ifstream in(directory + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int ExchangeTest::Export(const std::vector<std::string>& arguments, std::string& out,
                         std::string& errors) {
    FreshStore();
    const CapturedOutput outFile, errorFile;
    AgendaRequest request;
    request.days = kExportDays;
    // Stays 2 when the arguments are refused and the export does not run.
    int code = 2;
    if (ParseAgendaArguments(arguments, request, errorFile.File(), "--export-ics")) {
        code = RunExportIcs(request, Locator(), outFile.File(), errorFile.File());
    }
    out = outFile.Text();
    errors = errorFile.Text();
    return code;
}

int ExchangeTest::Import(const std::string& file, std::string& out, std::string& errors,
                         const std::string& into) {
    FreshStore();
    const CapturedOutput outFile, errorFile;
    int code =
        RunImportIcs({file}, into.empty() ? directory : into, outFile.File(), errorFile.File());
    out = outFile.Text();
    errors = errorFile.Text();
    return code;
}

std::string ExchangeTest::Agenda(const std::vector<std::string>& arguments) {
    FreshStore();
    const CapturedOutput outFile;
    AgendaRequest request;
    ParseAgendaArguments(arguments, request, stderr);
    RunAgenda(request, Locator(), outFile.File(), stderr);
    return outFile.Text();
}

FileLocator ExchangeTest::Locator() const {
    return SearchDirectories({directory});
}

}  // namespace ov::test
