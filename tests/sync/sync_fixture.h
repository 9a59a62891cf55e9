#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "foundation/clock.h"
#include "foundation/types.h"
#include "store/records.h"
#include "sync/syncpass.h"
#include "tests/support/recording_ui.h"
#include "tests/support/scratch.h"
#include "tests/support/zone.h"

// A data file and a calendar folder of a test's own, under a pinned clock (Monday 4 January
// 2027, 9:00, in Berlin), with the store in this process: changed as the definition dialog's
// commit changes it, synced as the programs sync it.
namespace ov::test {

inline constexpr DayNumber kMonday = 17171;  // 4 January 2027

constexpr MinuteOfDay At(int hour, int minute) {
    return static_cast<MinuteOfDay>(hour * 60 + minute + 1);
}

// What a new activity is: fixed at `begin`, or floating (preferring `begin` when it is not 0)
// within its bounds.
struct NewActivity {
    std::string title;
    DayNumber day = kMonday;
    MinuteOfDay begin = 0;
    int duration = 60;
    bool fixed = true;
    MinuteOfDay earliest = 0;
    MinuteOfDay latestEnd = 0;
};

class SyncTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The store saved and loaded again, as by the next program.
    void Restart();
    void Save();
    // One sync of the folder as `ov --sync` runs it (without a command).
    SyncOutcome Sync();

    // A week with a fixed appointment, a floating activity with bounds, an all-day event and a
    // weekly activity with a changed occurrence.
    void MakeWeek();
    // The store's changes, as the definition dialog commits them.
    void Insert(const NewActivity& activity);
    void Retime(const std::string& title, DayNumber day, MinuteOfDay begin);
    void Rename(const std::string& title, DayNumber day, const std::string& newTitle);
    void MakeWeekly(const std::string& title, DayNumber day);
    void ChangeOccurrence(const std::string& title, DayNumber day, const std::string& newTitle);
    void Cancel(const std::string& title, DayNumber day);  // an occurrence
    void Delete(const std::string& title, DayNumber day);
    // As the completion archive takes a past day's completed changed occurrence, and forgets
    // the past cancellations.
    void ArchiveException(const std::string& title, DayNumber day);
    void Complete(const std::string& title, DayNumber day);

    // What the store holds, a line an activity in day and schedule order: "1/4 9:00a fixed
    // Dentist", tasks' occurrences marked "-r", exceptions "-x"; from `first` to `last`.
    std::vector<std::string> Holdings(DayNumber first = kMonday, DayNumber last = kMonday + 13);

    // The folder's files, by name.
    std::map<std::string, std::string> Folder() const;
    std::string FolderFile(const std::string& uid) const;  // the file of that UID, or ""
    void WriteFolderFile(const std::string& name, const std::string& text) const;
    void RemoveFolderFile(const std::string& name) const;
    std::map<std::string, std::string> Conflicts() const;

    std::string Uid(const std::string& title) const;  // of the first activity of that title

    const ZoneOverride zone{"Europe/Berlin"};
    RecordingInterface ui;
    FixedClock clock{LocalTime{2027, 1, 4, 9, 0}};
    const ScratchDirectory scratch{"ov-sync"};
    const std::string directory = scratch.Path() + "/data";
    const std::string folder = scratch.Path() + "/calendar";
    DataFile data;
};

// An event of another calendar, as a file of the folder holds it.
std::string ForeignEvent(const std::string& uid, const std::string& start, const std::string& title,
                         const std::vector<std::string>& more = {});

}  // namespace ov::test
