#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "datafile/filesearch.h"
#include "datafile/pakload.h"
#include "foundation/types.h"
#include "tests/support/datafile_image.h"
#include "tests/support/recording_ui.h"
#include "tests/support/scratch.h"

namespace ov::test {

// A Monday in July 2026.
inline constexpr DayNumber kMonday = 17003;

// The day `offset` days from kMonday.
constexpr std::uint16_t Day(int offset) {
    return static_cast<std::uint16_t>(kMonday + offset);
}

inline constexpr const char* kCorruptMessage =
    "Error reading data. TIMEDATA.PAK file corrupted. The recommended action is for you to "
    "replace it with the backup file. ie. \"C> copy timedata.bak timedata.pak\"";
inline constexpr const char* kTooLargeMessage =
    "TIMEDATA.PAK is too large for the scheduler's memory: it holds more activities and days "
    "than the scheduler can keep at once. The file is not damaged and has been left as it is.";

enum class Outcome { Loaded, NoData, OutOfMemory, Ended };

// A fresh store with the engine connected, Today = kMonday at 12:00, and a temporary
// directory that the file search looks in.
class DataFileTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& name) const;
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& name) const;
    // The names in the directory, sorted.
    std::vector<std::string> Listing() const;

    FileLocator Locator() const;
    // Loads through the file search into `data` (located first unless it is set); the
    // program's end is caught.
    Outcome Load();
    Outcome LoadImage(const std::vector<std::uint8_t>& bytes, bool sample = false,
                      DaysRead days = {});
    // Forgets the store and loads the data file again.
    Outcome Reload();
    // Writes TIMEDATA.PAK with the image and loads it.
    Outcome LoadFile(const FileImage& image);
    // Saves `data`; the program's end is caught (false then).
    bool Save();
    std::string LastText() const;
    bool Shown(const std::string& text) const;

    // An empty store, and `data` not yet located.
    void FreshStore();

    RecordingInterface ui;
    DataFile data;
    Status status = 0;
    ScratchDirectory scratch{"ov-datafile"};
    const std::string directory = scratch.Path();
};

// A store with two tasks (one with a changed and a cancelled occurrence), three days with
// occurrences, one-off activities and the exception, titles that test the list order.
FileImage RichImage();

}  // namespace ov::test
