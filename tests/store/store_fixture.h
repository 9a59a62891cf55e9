#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"
#include "foundation/ui.h"
#include "foundation/util.h"
#include "tests/support/recording_ui.h"

namespace ov::test {

// Days on screen (every day unless told otherwise, so that making a term drops nothing) and
// the activity-list links the views were told about.
class TestViews : public ViewHooks {
  public:
    TestViews() { InstallViewHooks(this); }
    ~TestViews() override { InstallViewHooks(nullptr); }
    void RepaintActivityRows(Handle, DayNumber) override {}
    bool IsDayShown(DayNumber day) override { return everyDayShown || shown.count(day) != 0; }
    void ActivityListLinkRemoved(LocalRef link) override { removedLinks.push_back(link); }

    bool everyDayShown = true;
    std::set<DayNumber> shown;
    std::vector<LocalRef> removedLinks;
};

// A fresh store with Today at day 1000 and no day filler; the store check runs after each test.
class StoreTest : public ::testing::Test {
  protected:
    static constexpr DayNumber kToday = 1000;

    void SetUp() override;
    void TearDown() override;

    // A record with its own title, in no collection.
    Handle NewRecord(std::string_view title, std::uint8_t flags = 0);
    // A one-off activity placed as the last entry of `day`, and listed.
    Handle NewOneOff(std::string_view title, DayNumber day);
    // A listed task in the task chain, repeating every day from `firstDay`.
    Handle NewTask(std::string_view title, DayNumber firstDay = 1);
    // Appends an entry for `activity` to the day's term (made when missing), keeping its counts.
    LocalRef PlaceEntry(Handle activity, DayNumber day);
    LocalRef TermOf(DayNumber day);
    Handle TitleHandle(Handle activity);
    // Reads or changes a record between a lock and its unlock.
    template <typename Use>
    auto WithRecord(Handle activity, Use use) {
        struct Unlock {
            Handle h;
            ~Unlock() { UnlockRecord(h); }
        } unlock{activity};
        return use(LockRecord(activity));
    }
    std::vector<std::string> ListTitles(LocalRef head);
    std::vector<DayNumber> TermDays();

    RecordingInterface ui;
    TestViews views;
    Status status = 0;
    bool checkStore = true;  // off in tests that leave a store broken on purpose
};

// A day filler that gives the new day an occurrence of every task in the task chain.
int FillWithEveryTask(LocalRef term, Status& status);

}  // namespace ov::test

// The statement ends the program with the internal-error report of `code` (e.g. "XLIST84").
#define EXPECT_INTERNAL_ERROR(statement, code)   \
    EXPECT_EXIT(                                 \
        {                                        \
            ::ov::InstallUserInterface(nullptr); \
            statement;                           \
        },                                       \
        ::testing::ExitedWithCode(0), "report Error#  207-" code "\n")
