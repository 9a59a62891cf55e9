/*
 * Puts each data file test on a known footing and turns the ways a load can finish into plain
 * values a test can compare. SetUp empties the store, connects the engine and fixes the day and
 * minute; the load helpers pass through RunLoad, which sorts the return value, the status and the
 * ProgramEnded exception into an Outcome. The file helpers work inside the scratch directory that
 * Locator() also searches, so a file written by a test is the one the next Load() finds.
 * RichImage() supplies the sample contents that many tests alter before loading.
 */
#include "tests/datafile/fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "foundation/atomicfile.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "store/state.h"

namespace ov::test {

// The ASSERT returns from this function alone, so a caller carries on after a failed
// initialisation, with the failure recorded. The recorded message boxes in `ui` are left as they
// are.
void DataFileTest::FreshStore() {
    ResetStore();
    data = DataFile();
    Status fresh = 0;
    ASSERT_EQ(InitialiseStore(fresh), 1);
}

void DataFileTest::SetUp() {
    FreshStore();
    ConnectEngine();
    InjectSaveFault(std::nullopt);
    Today = kMonday;
    // Minutes count from one: 12:00 is 12 * 60 = 720, plus 1. Zero is thereby free to mean that no
    // time is set.
    CurrentMinute = 721;
}

void DataFileTest::TearDown() {
    InjectSaveFault(std::nullopt);
    ClearAllocationFaults();
    ResetStore();
}

std::string DataFileTest::PathOf(const std::string& name) const {
    return directory + "/" + name;
}

void DataFileTest::WriteFile(const std::string& name,
                             const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::vector<std::uint8_t>> DataFileTest::ReadFile(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    // A missing file gives nullopt, which a test can tell from an empty file's empty vector.
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> DataFileTest::Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // The directory iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

FileLocator DataFileTest::Locator() const {
    return SearchDirectories({directory});
}

namespace {

template <typename Load>
Outcome RunLoad(Status& status, Load load) {
    // Cleared first, because a status left over from an earlier load would turn NoData into
    // OutOfMemory.
    status = 0;
    try {
        if (load() == 1) return Outcome::Loaded;
        return status != 0 ? Outcome::OutOfMemory : Outcome::NoData;
    } catch (const ProgramEnded&) {
        return Outcome::Ended;
    }
}

}  // namespace

Outcome DataFileTest::Load() {
    if (data.Path().empty()) data = LocateDataFile(Locator());
    return RunLoad(status, [&] { return LoadDataFile(data, Locator(), status); });
}

Outcome DataFileTest::LoadImage(const std::vector<std::uint8_t>& bytes, bool sample,
                                DaysRead days) {
    return RunLoad(status, [&] { return LoadDataImage(bytes, sample, status, days); });
}

Outcome DataFileTest::Reload() {
    // This also blanks `data`, so Load() searches the directory again instead of loading into a
    // file already marked loaded.
    FreshStore();
    return Load();
}

Outcome DataFileTest::LoadFile(const FileImage& image) {
    WriteFile("TIMEDATA.PAK", image.Bytes());
    return Load();
}

bool DataFileTest::Save() {
    try {
        return WriteDataFile(data) == 1;
    } catch (const ProgramEnded&) {
        return false;
    }
}

std::string DataFileTest::LastText() const {
    return ui.boxes.empty() ? std::string() : ui.boxes.back().text;
}

bool DataFileTest::Shown(const std::string& text) const {
    auto texts = ui.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

FileImage RichImage() {
    FileImage image;
    image.lastSaveDay = Day(-1);
    image.firstSaveDay = Day(-100);
    image.reservedFill = 0x5A;

    TaskImage walk;
    walk.activity = {"Walk", 421, 30, 0, 0, 0, 5, 0, 0x04 | 0x02 | 0x20 | 0x40};
    walk.activity.reserved = {1, 2, 3, 4, 5, 6, 7, 8};
    // Task 7 excepts two days: Day(0) has the changed occurrence below, Day(1) has none and is
    // therefore cancelled.
    walk.rule = {7, 1, 0, 1, 0, Day(-30), 0, true, {Day(0), Day(1)}};
    walk.rule.reserved = {9, 9, 9};
    TaskImage budget;
    budget.activity = {"budget", 0, 45, 541, 1021, 0, 0, 0, 0x04};
    // 0x3E sets bits 1 to 5, Monday to Friday, with bit 0 for Sunday.
    budget.rule = {300, 2, 0x3E, 1, 0, Day(-7), Day(60)};
    image.tasks = {budget, walk};

    ActivityImage changedWalk = walk.activity;
    // The copy trades the task bit 0x04 for the exception bit 0x08 and is completed (0x01);
    // taskRef names its task by the file's identifier.
    changedWalk.flags = 0x08 | 0x02 | 0x01;
    changedWalk.taskRef = 7;
    changedWalk.exceptionDay = kMonday;
    changedWalk.preferredBegin = 481;
    ActivityImage alpha{"Alpha", 0, 60, 0, 0, 0, 0, 0, 0x10};
    alpha.reservedTail = 0x1234;
    ActivityImage alphaLower{"alpha", 601, 20, 0, 0, 0, -10, 3, 0x02 | 0x20 | 0x80};
    ActivityImage gamma{"Gamma", 0, 15, 0, 1300, 0, 0, 0, 0};
    ActivityImage betaLower{"beta", 0, 5, 0, 0, 0, 0, 0, 0};

    // An entry with a task identifier is a plain occurrence and has a blank activity; identifier 0
    // means that the entry brings its own. Days must ascend.
    TermImage past{Day(-3), {{0, 601, betaLower}}, 5, 0, 7};
    TermImage monday{kMonday, {{0, 481, changedWalk}, {300, 541, {}}, {0, -700, alpha}}, 9, 2};
    TermImage tuesday{Day(1), {{300, 541, {}}, {0, 601, alphaLower}, {0, 900, gamma}}};
    TermImage wednesday{Day(2), {{7, 421, {}}, {300, 541, {}}}};
    image.terms = {past, monday, tuesday, wednesday};
    return image;
}

}  // namespace ov::test
