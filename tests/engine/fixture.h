#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/types.h"
#include "foundation/ui.h"
#include "store/records.h"
#include "tests/support/recording_ui.h"

namespace ov::test {

constexpr MinuteOfDay At(int hour, int minute) {
    return static_cast<MinuteOfDay>(hour * 60 + minute + 1);
}

// A Monday; the tests move the clock around it.
inline constexpr DayNumber kMonday = 17003;  // 20 July 2026

struct ActivitySpec {
    std::string title = "a";
    int preferredBegin = 0;
    int duration = 10;
    int earliest = 0;
    int latestEnd = 0;
    std::uint8_t flags = 0;
};

// Records repaint requests; the days in `shown` count as shown in a window.
class RecordingViews : public ViewHooks {
  public:
    RecordingViews() { InstallViewHooks(this); }
    ~RecordingViews() override { InstallViewHooks(nullptr); }
    void RepaintActivityRows(Handle activity, DayNumber day) override {
        repaints.emplace_back(activity, day);
    }
    bool IsDayShown(DayNumber day) override { return shown.count(day) != 0; }
    void ActivityListLinkRemoved(LocalRef) override {}

    std::vector<std::pair<Handle, DayNumber>> repaints;
    std::set<DayNumber> shown;
};

// A fresh store with the engine connected, Today = kMonday at 12:00.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A one-off activity in the activity list (not yet on any day).
    Handle MakeActivity(const ActivitySpec& spec, DayNumber day);
    // A one-off activity placed into `day` by the placement rules; returns its entry.
    LocalRef Place(const ActivitySpec& spec, DayNumber day);
    // A one-off activity put last into `day` with the given begin, bypassing placement.
    LocalRef Append(const ActivitySpec& spec, DayNumber day, MinuteOfDay begin);
    // A task with its rule, in the task chain and occurring on every existing day.
    Handle MakeTask(const ActivitySpec& spec, const RuleFields& rule);

    static Handle RuleHandle(Handle task);
    static LocalRef Term(DayNumber day);
    static std::vector<LocalRef> Entries(DayNumber day);
    static std::vector<int> Begins(DayNumber day);
    static std::vector<Handle> Activities(DayNumber day);

    RecordingInterface ui;
    RecordingViews views;
};

}  // namespace ov::test
