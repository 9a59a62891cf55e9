#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "datafile/filesearch.h"
#include "exchange/calendar.h"
#include "foundation/clock.h"
#include "foundation/types.h"
#include "tests/support/datafile_image.h"
#include "tests/support/recording_ui.h"
#include "tests/support/scratch.h"
#include "tests/support/zone.h"

namespace ov::test {

// A calendar file of the given lines (CRLF endings, as the format has them).
std::string Calendar(const std::vector<std::string>& lines);
// One VEVENT with the given properties.
std::vector<std::string> Event(const std::vector<std::string>& properties);

std::uint16_t At(int hour, int minute);

// The one-time and the recurring activities of all the plan's objects, in order.
std::vector<OneTimeImport> OneTimes(const ImportPlan& plan);
std::vector<RecurringImport> Recurrings(const ImportPlan& plan);

// The days of a rule's occurrences as the iCalendar library expands it from `start`, up to
// `last` (floating local times).
std::set<DayNumber> LibraryOccurrences(const std::string& rule, const std::string& start,
                                       DayNumber last);

// Sunday 20 December 2026, 8:00, in the Berlin time zone, with a directory of its own and a
// fresh store.
class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the calendar as the import does; fails the test when the file is refused.
    ImportPlan Plan(const std::string& text);
    // The refusal of the calendar, or "" when it is read.
    std::string Refusal(const std::string& text);

    void WriteFile(const std::string& name, const std::string& bytes) const;
    void WriteData(const FileImage& image) const;
    std::string ReadFile(const std::string& name) const;

    // The export's, the import's and the agenda's exit code, standard output and error; each
    // runs on a fresh store, as a new process would. The import goes into the data file of
    // `into` (the test's directory unless given).
    int Export(const std::vector<std::string>& arguments, std::string& out, std::string& errors);
    int Import(const std::string& file, std::string& out, std::string& errors,
               const std::string& into = "");
    std::string Agenda(const std::vector<std::string>& arguments);
    // Finds the data files of the test's directory.
    FileLocator Locator() const;

    const ZoneOverride zone{"Europe/Berlin"};
    RecordingInterface ui;
    FixedClock clock{LocalTime{2026, 12, 20, 8, 0}};
    DayNumber today = 0;
    const ScratchDirectory scratch{"ov-exchange"};
    const std::string directory = scratch.Path();
};

}  // namespace ov::test
