/*
 * Checks the text and fonts of a day's rows, the header above them, and the rows and titles of the
 * activity list. Each test makes activities, appends them to a day with begins it chooses itself,
 * and formats the day from its first entry to its last. No scheduling runs, so the expected
 * strings depend on the given begins, durations and flags, and on a clock fixed at 2pm on Thursday
 * 10/5/89.
 */
#include "engine/rowtext.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "tests/support/recording_ui.h"

namespace ov {
namespace {

// Minutes count from 1, so midnight is 1 and 9:00 is 541. Every time of day is therefore nonzero
// and can be negated, which one of the tests below relies on.
MinuteOfDay At(int hour, int minute) {
    return static_cast<MinuteOfDay>(hour * 60 + minute + 1);
}

// Days built by hand: entries appended in order with the begins a retime would have given.
class RowTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Status status = 0;
        ASSERT_EQ(InitialiseStore(status), 1);
        // Set before a test makes its first activity, because NewActivity files one-off activities
        // under Today.
        Today = DateToDayNumber(10, 5, 1989);
        CurrentMinute = At(14, 0);
    }
    void TearDown() override { ResetStore(); }

    Handle NewActivity(const char* title, int duration, std::uint8_t flags = 0) {
        Status status = 0;
        Handle activity = AllocGlobal(status, kActivitySize);
        Handle name = AssignName(0, title, status);
        std::uint8_t* record = LockRecord(activity);
        SetNameHandle(record, name);
        SetDuration(record, static_cast<std::int16_t>(duration));
        SetFlags(record, flags);
        UnlockRecord(activity);
        // Tasks are filed under kTaskSlot and have no date of their own in the list. Other
        // activities go under Today, even when a test later appends them to another day.
        AddToActivityList(activity, (flags & Task) ? kTaskSlot : Today, status);
        return activity;
    }

    LocalRef Append(DayNumber day, Handle activity, MinuteOfDay begin) {
        Status status = 0;
        LocalRef term = FindOrCreateTerm(day, status);
        LocalRef last = TermEntries(term);
        while (LinkNext(last) != 0)
            last = LinkNext(last);
        LocalRef entry = AllocLocal(status, kLongLink);
        SetEntryActivity(entry, activity);
        SetEntryBegin(entry, begin);
        InsertLinkAfter(entry, last);
        SetTermEntryCount(term, static_cast<std::uint16_t>(TermEntryCount(term) + 1));
        return entry;
    }

    std::vector<EntryRows> Rows(DayNumber day) {
        std::vector<EntryRows> rows;
        // One formatter serves the whole day and the entries go through it in order, because a
        // free row depends on the latest end among the entries before it. The day must already
        // exist, as the result of FindTerm is used unchecked.
        DayRowFormatter formatter;
        for (LocalRef e = LinkNext(TermEntries(FindTerm(day))); e != 0; e = LinkNext(e)) {
            rows.push_back(formatter.Format(e));
        }
        return rows;
    }

    test::RecordingInterface ui;
};

TEST_F(RowTextTest, FreeTimeRowAndHeaderLoad) {
    Append(Today, NewActivity("Standup", 60), At(9, 0));
    Append(Today, NewActivity("Review", 30), At(10, 30));
    auto rows = Rows(Today);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time, " 9:00a");
    EXPECT_EQ(rows[0].description, "Standup (1:00)");
    EXPECT_TRUE(rows[0].hasFreeRow);
    EXPECT_EQ(rows[0].freeRow, "10:00a FREE (:30)");
    EXPECT_FALSE(rows[1].hasFreeRow);
    // The events take 60 + 30 = 90 minutes, and the gap from 10:00 to 10:30 is 30. The percentage
    // is the busy share of both together: 90 / 120 = 75%.
    EXPECT_EQ(DayHeaderText(Today, FindTerm(Today), DateStyle::Long),
              "Thursday 10/5/89 * 2 events occupying 1:30 (:30 free) 75% full");
    EXPECT_EQ(DayHeaderText(Today, FindTerm(Today), DateStyle::Short),
              "Thu 10/5/89 * 2 events occupying 1:30 (:30 free) 75% full");
}

TEST_F(RowTextTest, FreeTimeStartsAfterTheLatestEndSoFar) {
    Append(Today, NewActivity("Long", 120), At(9, 0));
    Append(Today, NewActivity("Inside", 30), At(10, 0));
    Append(Today, NewActivity("Later", 60), At(12, 0));
    auto rows = Rows(Today);
    // "Long" runs from 9:00 to 11:00, and "Inside" ends at 10:30 within it. The gap before 12:00
    // is thus counted from 11:00 and shown after the second row, though that row's own event ended
    // earlier.
    EXPECT_FALSE(rows[0].hasFreeRow);
    EXPECT_TRUE(rows[1].hasFreeRow);
    EXPECT_EQ(rows[1].freeRow, "11:00a FREE (1:00)");
}

TEST_F(RowTextTest, TimesAroundNoonAndMidnight) {
    Append(Today, NewActivity("Night", 10), At(0, 15));
    Append(Today, NewActivity("Lunch", 10), At(12, 30));
    auto rows = Rows(Today);
    EXPECT_EQ(rows[0].time, "12:15a");
    EXPECT_EQ(rows[1].time, "12:30p");
}

TEST_F(RowTextTest, FontsAndSuffixesFollowTheFlags) {
    // Completed outranks FixedTime in the fonts: the description is struck out and the time is not
    // underlined, unlike the entry after it. The completed row's time also ends in an extra space.
    Append(Today, NewActivity("Done", 10, Completed | FixedTime), At(8, 0));
    Append(Today, NewActivity("Fixed", 10, FixedTime), At(9, 0));
    Append(Today, NewActivity("Marked", 10, Highlighted | AlarmOn), At(10, 0));
    // A negative begin still shows its time, 11:00a, but greyed. The negation promotes the value
    // to int, hence the cast.
    Append(Today, NewActivity("Daily", 10, Task), static_cast<MinuteOfDay>(-At(11, 0)));
    Append(Today, NewActivity("Changed", 10, Exception), At(12, 0));
    auto rows = Rows(Today);
    EXPECT_EQ(rows[0].time, " 8:00a ");
    EXPECT_EQ(rows[0].descriptionFont, RowFont::StruckOut);
    EXPECT_EQ(rows[0].timeFont, RowFont::Normal);
    EXPECT_EQ(rows[1].timeFont, RowFont::Underlined);
    EXPECT_EQ(rows[1].descriptionFont, RowFont::Normal);
    EXPECT_EQ(rows[2].descriptionFont, RowFont::Underlined);
    EXPECT_EQ(rows[2].description, "Marked -a (:10)");
    EXPECT_EQ(rows[3].description, "Daily -r (:10)");
    EXPECT_TRUE(rows[3].timeGreyed);
    EXPECT_EQ(rows[3].time, "11:00a");
    EXPECT_EQ(rows[4].description, "Changed -rx (:10)");
}

TEST_F(RowTextTest, HeaderOfOtherDays) {
    DayNumber yesterday = Today - 1;
    Status status = 0;
    // The day before Today exists but has no entries, and its header says it is archived. The day
    // after Today is passed as term 0 and reads as a day with 0 events.
    FindOrCreateTerm(yesterday, status);
    EXPECT_EQ(DayHeaderText(yesterday, FindTerm(yesterday), DateStyle::Long),
              "Wednesday 10/4/89 <-1> * Archived *");
    EXPECT_EQ(DayHeaderText(Today + 1, 0, DateStyle::Long),
              "Friday 10/6/89 <+1> 0 events occupying :00 ");
    Append(Today + 2, NewActivity("One", 45), At(9, 0));
    EXPECT_EQ(DayHeaderText(Today + 2, FindTerm(Today + 2), DateStyle::Long),
              "Saturday 10/7/89 <+2> 1 event occupying :45 ");
}

TEST_F(RowTextTest, ListRowsAndTitles) {
    NewActivity("Walk", 30, Task);
    // The title counts tasks as well as dated activities: one here, and 1 + 1 + 10 = 12 at the
    // end. Full hours drop their minutes, so 14:00 reads 2pm while 9:05 keeps them.
    EXPECT_EQ(ListTitle(Today, At(14, 0)), "List of 1 activity - 2pm Thu 10/5/89");
    NewActivity("Dentist", 45);
    // "Dentist" was added after "Walk" but comes first, since dated activities stand before the
    // tasks in the list.
    LocalRef first = LinkNext(ActivityList());
    EXPECT_EQ(ListRowText(first), "Thu 10/05/89  Dentist (:45)");
    EXPECT_EQ(ListRowText(LinkNext(first)), "          -r  Walk (:30)");
    for (int i = 0; i < 10; ++i)
        NewActivity("x", 1);
    EXPECT_EQ(ListTitle(Today, At(14, 0)), "List of 12 activities - 2pm Thu 10/5/89");
    EXPECT_EQ(SchedulesTitle(Today, At(9, 5)), "Schedules - 9:05a Thu 10/5/89");
}

}  // namespace
}  // namespace ov
