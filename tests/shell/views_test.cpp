/*
 * Checks what the schedule windows show in the day, side by side, week and list views. A typical
 * test puts entries into a day with Add, shows it, sends commands or moves the clock, and compares
 * the painted rows with expected strings in which marks such as [inverted] stand for the
 * selection. Others read the view state directly: displayed day, slots, selected window and scroll
 * position. The fixture opens a main window for each of its tests, so main has to prepare the
 * environment and the window system before the first one runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "shell/desktopfile.h"
#include "shell/face.h"
#include "shell/mainwnd.h"
#include "shell/viewstate.h"
#include "shell/winds.h"
#include "store/records.h"
#include "store/term.h"
#include "tests/shell/views_fixture.h"
#include "tests/support/row_name.h"
#include "tests/support/scratch.h"
#include "tests/support/session_bus.h"
#include "wsys/application.h"
#include "wsys/detail.h"
#include "wsys/dialog.h"
#include "wsys/menu.h"
#include "wsys/metrics.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov::test {
namespace {

using ScheduleViewTest = ViewsTest;

// Neighbours overlap by one pixel: the first span runs from -1 to 215 and the second starts at
// 214, the second ends at 429 and the third starts at 428. The outer edges lie beyond the 640
// pixels, at -1 and 643.
TEST(SideBySideSpans, ThreeSchedulesAcross640Pixels) {
    const std::vector<Span> spans = SideBySideSpans(640, 3);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].x, -1);
    EXPECT_EQ(spans[0].width, 216);
    EXPECT_EQ(spans[1].x, 214);
    EXPECT_EQ(spans[1].width, 215);
    EXPECT_EQ(spans[2].x, 428);
    EXPECT_EQ(spans[2].width, 215);
}

TEST_F(ScheduleViewTest, MultipleViewPlacesWindowsByTheirSharesBelowTheHeaderCaption) {
    // The spans below are computed for 640 pixels, so another client width would make the
    // comparison meaningless.
    ASSERT_EQ(wsys::GetClientRect(main).Width(), 640);
    Send(Command::ThreeSchedules);
    ASSERT_EQ(CurrentView().ShownScheduleCount, 3);
    // The windows reach one pixel beyond their area at the top and bottom too, as the spans do at
    // the sides.
    const int top = wsys::GetSystemMetric(wsys::Metric::CaptionHeight) - 1;
    const int bottom = wsys::GetClientRect(main).bottom + 1;
    const std::vector<Span> spans = SideBySideSpans(640, 3);
    for (int i = 0; i < 3; ++i) {
        const Span& span = spans[static_cast<std::size_t>(i)];
        EXPECT_EQ(OuterRect(Window(i)), (wsys::Rect{span.x, top, span.x + span.width, bottom}));
        EXPECT_EQ(CurrentView().DaySet.slots[static_cast<std::size_t>(i)].day, kMonday + i);
    }
    EXPECT_EQ(wsys::GetWindowText(CurrentView().HeaderStrip), "Schedules - 12pm Mon 7/20/26");
    EXPECT_TRUE(wsys::IsWindow(CurrentView().HeaderStrip));
}

// One day and its expected picture. A begin of 0 leaves the choice to Add, which takes the
// earliest time of the spec; the rows are those below the header.
struct DayCase {
    const char* name;
    std::vector<std::pair<ActivitySpec, MinuteOfDay>> entries;
    std::string header;
    std::vector<std::string> rows;
};

// The load is occupied time over occupied plus free time, cut to a whole percent: 1:30 of 2:00 is
// 75, :45 of 12:45 is 5 (shown as 05), 1:00 of 1:30 is 66. In the second case Short lies inside
// Long, which runs to 11:00. It turns grey and is left out of the count and the sum, so three
// entries give 2 events and 3:00, and free time starts at 11:00, not at 10:30.
const DayCase kDayCases[] = {
    {"free time between two entries",
     {{Floating("Plan", At(9, 0), 60), 0}, {Floating("Call", At(10, 30), 30), 0}},
     "Tuesday 7/21/26 <+1> 2 events occupying 1:30 (:30 free) 75% full",
     {" 9:00a | Plan (1:00)[inverted]", "10:00a | FREE (:30)", "10:30a | Call (:30)"}},
    {"free time only after everything before has ended",
     {{Fixed("Long", At(9, 0), 120), 0},
      {Fixed("Short", At(10, 0), 30), 0},
      {Fixed("Late", At(12, 0), 60), 0}},
     "Tuesday 7/21/26 <+1> 2 events occupying 3:00 (1:00 free) 75% full",
     {" 9:00a[underline] | Long (2:00)[inverted]", "10:00a[underline][grey] | Short (:30)",
      "11:00a | FREE (1:00)", "12:00p[underline] | Late (1:00)"}},
    {"times after midnight and noon",
     {{Fixed("Night", At(0, 15), 15), 0}, {Fixed("Lunch", At(12, 30), 30), 0}},
     "Tuesday 7/21/26 <+1> 2 events occupying :45 (12:00 free) 05% full",
     {"12:15a[underline] | Night (:15)[inverted]", "12:30a | FREE (12:00)",
      "12:30p[underline] | Lunch (:30)"}},
    {"completed, highlighted and recurring marks",
     {{Floating("Done", At(9, 0), 30, Completed), At(9, 0)},
      {Floating("Star", At(10, 0), 30, Highlighted | AlarmOn), 0}},
     "Tuesday 7/21/26 <+1> 2 events occupying 1:00 (:30 free) 66% full",
     {" 9:00a  | Done (:30)[strike][inverted]", " 9:30a | FREE (:30)",
      "10:00a | Star -a (:30)[underline]"}},
};

class DayViewTest : public ScheduleViewTest, public testing::WithParamInterface<DayCase> {};

// The day is Tuesday while the clock stands at Monday noon, so no entry is greyed or marked for
// having begun already. The entries are appended in table order, which is also the order of the
// expected rows.
TEST_P(DayViewTest, ShowsTheEntriesFreeTimeAndLoad) {
    const DayCase& c = GetParam();
    for (const auto& [spec, begin] : c.entries)
        Add(kTuesday, spec, begin);
    Show(kTuesday);
    EXPECT_EQ(HeaderLine(Window(0)), c.header);
    EXPECT_EQ(EntryRows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, DayViewTest, testing::ValuesIn(kDayCases), NamedRow());

// Today is Monday, which makes the day before it <-1>. The archive mark takes the place of the
// event count and the load.
TEST_F(ScheduleViewTest, APastDayWithoutPlacedEntriesIsArchived) {
    Show(kMonday - 1);
    EXPECT_EQ(HeaderLine(Window(0)), "Sunday 7/19/26 <-1> * Archived *");
    EXPECT_EQ(EntryRows(), std::vector<std::string>{});
}

TEST_F(ScheduleViewTest, AFixedEventTurnsGreyWhenTheClockPassesItsBegin) {
    // The fixture starts at noon, when both events would already have begun. The clock goes back
    // to 8:00 first so that the change happens under the test's eyes.
    SetNow(At(8, 0));
    Add(kMonday, Fixed("Plan", At(9, 0), 60));
    Add(kMonday, Fixed("Call", At(10, 30), 30));
    Show(kMonday);
    // Only the clock moves here and no rebuild is asked for, so the minute refresh itself has to
    // repaint the row. At 9:30 the 9:00 event has begun and the 10:30 one has not.
    SetNow(At(9, 30));
    EXPECT_EQ(EntryRows(),
              (std::vector<std::string>{" 9:00a[underline][grey] | Plan (1:00)[inverted]",
                                        "10:00a | FREE (:30)", "10:30a[underline] | Call (:30)"}));
}

// Events of today that began before now are marked unless completed, so the running event
// of 9:00 to 10:00 is a completed one here.
TEST_F(ScheduleViewTest, NowMarkerFollowsTheClockFromTheEntryToTheFreeTime) {
    SetNow(At(8, 0));
    Add(kMonday, Floating("Plan", At(9, 0), 60, Completed), At(9, 0));
    Add(kMonday, Fixed("Call", At(10, 30), 30));
    Show(kMonday);
    // The marker is a run of its own between time and title. At 9:30 it stands on Plan, which
    // lasts until 10:00.
    SetNow(At(9, 30));
    EXPECT_EQ(EntryRows(),
              (std::vector<std::string>{" 9:00a  | > | Plan (1:00)[strike][inverted]",
                                        "10:00a | FREE (:30)", "10:30a[underline] | Call (:30)"}));
    EXPECT_EQ(wsys::GetWindowText(CurrentView().HeaderStrip), "Schedules - 9:30a Mon 7/20/26");
    // 10:10 falls between the end of Plan and the begin of Call, so the marker moves to the free
    // time.
    SetNow(At(10, 10));
    EXPECT_EQ(EntryRows(), (std::vector<std::string>{" 9:00a  | Plan (1:00)[strike][inverted]",
                                                     "10:00a | > | FREE (:30)",
                                                     "10:30a[underline] | Call (:30)"}));
    // Call began at 10:30 and is not completed: its time turns grey and no row carries the marker.
    SetNow(At(10, 45));
    EXPECT_EQ(EntryRows(), (std::vector<std::string>{" 9:00a  | Plan (1:00)[strike][inverted]",
                                                     "10:00a | FREE (:30)",
                                                     "10:30a[underline][grey] | Call (:30)"}));
}

TEST_F(ScheduleViewTest, SelectionStepsAndInDayMoves) {
    // All three are put at 9:00 and none has a fixed time, so they are shown one after the other
    // at 9:00, 9:30 and 10:00.
    Add(kTuesday, Floating("A", At(9, 0), 30));
    Add(kTuesday, Floating("B", At(9, 0), 30));
    Add(kTuesday, Floating("C", At(9, 0), 30));
    Show(kTuesday);
    const std::vector<std::string> first = EntryRows();
    ASSERT_EQ(first[0], " 9:00a | A (:30)[inverted]");
    // Stepping up from the first event changes nothing and is silent. The count of one beep after
    // the next command belongs to the refused move alone.
    Send(Command::PriorEvent);
    EXPECT_EQ(EntryRows(), first);
    Send(Command::MoveEventEarlier);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(EntryRows(), first);

    Send(Command::NextEvent);
    EXPECT_EQ(EntryRows(),
              (std::vector<std::string>{" 9:00a | A (:30)", " 9:30a | B (:30)[inverted]",
                                        "10:00a | C (:30)"}));
    // Cleared first, so that the mark found afterwards can only come from the move.
    DesktopDataFile().ClearChange();
    Send(Command::MoveEventLater);
    EXPECT_TRUE(DesktopDataFile().Changed());
    // The times stay with the positions and the titles change places: C takes 9:30 and B, still
    // selected, takes 10:00.
    EXPECT_EQ(EntryRows(), (std::vector<std::string>{" 9:00a | A (:30)", " 9:30a | C (:30)",
                                                     "10:00a | B (:30)[inverted]"}));
    EXPECT_EQ(TermChangeCount(FindTerm(kTuesday)), 1);
    // B is now the last event, so a further move down is refused with the second beep.
    Send(Command::MoveEventLater);
    EXPECT_EQ(beeps, 2);
    DesktopDataFile().ClearChange();
}

TEST_F(ScheduleViewTest, PageUpAtTheTopShowsTheFirstEntry) {
    for (int i = 0; i < 40; ++i)
        Add(kTuesday, Floating("E", At(6, 0), 10));
    Show(kTuesday);
    const std::vector<std::string> top = EntryRows();
    Send(Command::NextPage);
    // Makes sure the day is longer than a page; otherwise the way back would prove nothing.
    EXPECT_NE(EntryRows(), top);
    Send(Command::PriorPage);
    // The second page up has little or nothing left to scroll. Because the rows include the
    // [inverted] mark, the selection must be back on the first entry as well.
    Send(Command::PriorPage);
    EXPECT_EQ(EntryRows(), top);
}

// A refused step has the same day in from and to; beeps is the number expected for this one
// command.
struct LimitCase {
    Command command;
    DayNumber from;
    DayNumber to;
    int beeps;
};

// The days run from 2300 to kLastDay. A week step that would pass a limit is dropped whole, not
// shortened: 2307 goes to 2300, but 2306 would reach 2299 and stays. It is dropped silently, while
// a refused day step beeps.
TEST_F(ScheduleViewTest, DaySteppingKeepsToTheDayLimits) {
    const LimitCase cases[] = {
        {Command::NextDay, kLastDay - 1, kLastDay, 0},
        {Command::NextDay, kLastDay, kLastDay, 1},
        {Command::PriorDay, 2301, 2300, 0},
        {Command::PriorDay, 2300, 2300, 1},
        {Command::PriorWeek, 2307, 2300, 0},
        {Command::PriorWeek, 2306, 2306, 0},
        {Command::NextWeek, kLastDay - 7, kLastDay, 0},
        {Command::NextWeek, kLastDay - 6, kLastDay - 6, 0},
        {Command::ShowToday, 2400, kMonday, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << CommandName(c.command) << " from " << c.from);
        // Show sets the day directly, so a case can start right at a limit. The beep count is
        // cleared after it to measure the command alone.
        Show(c.from);
        beeps = 0;
        Send(c.command);
        EXPECT_EQ(CurrentView().DisplayedDay, c.to);
        EXPECT_EQ(CurrentView().DaySet.slots[0].day, c.to);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(ScheduleViewTest, NextScheduleMovesAcrossWindowsThenStepsTheDay) {
    Send(Command::ThreeSchedules);
    Send(Command::NextSchedule);
    EXPECT_EQ(CurrentView().SelectedScheduleIndex, 1);
    EXPECT_EQ(CurrentView().DisplayedDay, kTuesday);
    // The first of these steps selects the third window, Wednesday. The second finds no window
    // further right, so the selection stays there and the window's day becomes Thursday.
    Send(Command::NextSchedule);
    Send(Command::NextSchedule);
    EXPECT_EQ(CurrentView().SelectedScheduleIndex, 2);
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday + 3);
    EXPECT_EQ(CurrentView().DaySet.slots[2].day, kMonday + 3);
    // A rebuild keeps the selection on the window of the displayed day.
    wsys::InvalidateWindow(main, true);
    wsys::ProcessUntilIdle();
    EXPECT_EQ(CurrentView().SelectedScheduleIndex, 2);
    Send(Command::PriorSchedule);
    EXPECT_EQ(CurrentView().DisplayedDay, kTuesday);
}

TEST_F(ScheduleViewTest, ListViewShowsEveryActivityAndGreysTheDayCommands) {
    Add(kMonday, Floating("Alpha", At(9, 0), 10));
    Add(kMonday, Floating("Done", At(9, 30), 20, Completed), At(9, 30));
    // The recurring task has no date in the list: "-r" stands in its place. It comes last although
    // its earliest time is before those of the others.
    MakeTask(Floating("Weekly", At(8, 0), 15), RuleFields{1, 0, 1, 0, kMonday, 0});
    Send(Command::ActivitiesList);
    EXPECT_EQ(wsys::GetWindowText(CurrentView().HeaderStrip),
              "List of 3 activities - 12pm Mon 7/20/26");
    EXPECT_EQ(Texts(Window(0)), (std::vector<std::string>{
                                    "Mon | 7/20/26 | Alpha (:10)",
                                    "Mon[strike] | 7/20/26[strike] | Done (:20)[strike]",
                                    "-r[inverted] | Weekly (:15)[inverted]",
                                }));
    // The columns stand at fixed places whatever the widths of their texts: the dates and
    // the task's "-r" end in line, the titles begin in line.
    const wsys::TextRow dated = wsys::detail::Find(Window(0))->text.Rows()[0];
    const wsys::TextRow task = wsys::detail::Find(Window(0))->text.Rows()[2];
    // Dates and "-r" are aligned by their right edges, so x plus width is compared; titles are
    // aligned by their left edges, so x is enough.
    EXPECT_EQ(dated.runs[1].x + dated.runs[1].width, task.runs[0].x + task.runs[0].width);
    EXPECT_EQ(dated.runs[2].x, task.runs[1].x);
    const wsys::MenuHandle menu = wsys::GetMenu(main);
    for (Command command :
         {Command::MarkEventCompleted, Command::FixEventTime, Command::HighlightActivity,
          Command::PriorSchedule, Command::NextSchedule, Command::ShowToday, Command::PriorDay,
          Command::NextDay, Command::PriorWeek, Command::NextWeek, Command::MoveEventNextSchedule,
          Command::MoveEventEarlier})
        EXPECT_TRUE(wsys::IsCommandGreyed(menu, CommandNumber(command))) << CommandName(command);
    // Stepping the selection works in the list too, so this command stays available.
    EXPECT_FALSE(wsys::IsCommandGreyed(menu, CommandNumber(Command::PriorEvent)));
    Send(Command::PriorEvent);
    EXPECT_EQ(Texts(Window(0))[1],
              "Mon[strike][inverted] | 7/20/26[strike][inverted] | Done (:20)[strike][inverted]");
    // The command is greyed in the menu but is sent here directly, so the handler itself has to
    // leave the day alone.
    Send(Command::NextDay);
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday);
    SetNow(At(14, 0));
    EXPECT_EQ(wsys::GetWindowText(CurrentView().HeaderStrip),
              "List of 3 activities - 2pm Mon 7/20/26");
    Send(Command::SingleSchedule);
    // The greying must be undone on the way back to a day view.
    for (Command command :
         {Command::MarkEventCompleted, Command::NextDay, Command::MoveEventEarlier})
        EXPECT_FALSE(wsys::IsCommandGreyed(menu, CommandNumber(command))) << CommandName(command);
}

TEST_F(ScheduleViewTest, ListScrollsWhenTheSelectionLeavesTheWindow) {
    for (int i = 0; i < 40; ++i)
        Add(kMonday, Floating("Item", At(6, 0), 10));
    Show(kMonday);
    Send(Command::ActivitiesList);
    // The number of rows that fit depends on the window, so it is read and not assumed. With 40
    // items or more fitting, nothing would scroll.
    const int rows = CurrentView().ListState.rows;
    ASSERT_LT(rows, 40);
    for (int i = 1; i < rows; ++i)
        Send(Command::NextEvent);
    EXPECT_EQ(CurrentView().ListState.top, 0);
    Send(Command::NextEvent);
    EXPECT_EQ(CurrentView().ListState.top, 1);
    EXPECT_EQ(CurrentView().ListCursor.lineCount, 40);
    const std::vector<std::string> texts = Texts(Window(0));
    ASSERT_EQ(static_cast<int>(texts.size()), rows);
    EXPECT_NE(texts.back().find("[inverted]"), std::string::npos);
}

// Boxes 16 to 20 are Monday to Friday. With 17 and 19 cleared, Monday, Wednesday and Friday
// remain. Counted from Tuesday 7/21 the next three are Wednesday 7/22, Friday 7/24 and Monday
// 7/27, and the displayed day moves to the first of them.
TEST_F(ScheduleViewTest, WeekViewShowsTheChosenWeekdaysFromTheDisplayedDay) {
    Show(kTuesday);
    int step = 0;
    SendWithDialog(Command::WeekAtAGlance, [&](wsys::WindowHandle dialog) {
        // The step can be called again while the dialog is closing. A second round of clicks would
        // turn the boxes back.
        if (step++ > 0) return;
        EXPECT_EQ(wsys::IsDlgButtonChecked(dialog, 402), 1);
        for (int box : {16, 17, 18, 19, 20})
            EXPECT_EQ(wsys::IsDlgButtonChecked(dialog, box), 1) << box;
        EXPECT_EQ(wsys::IsDlgButtonChecked(dialog, 15), 0);
        wsys::ClickDlgItem(dialog, 403);
        wsys::ClickDlgItem(dialog, 17);
        wsys::ClickDlgItem(dialog, 19);
        wsys::ClickDlgItem(dialog, 1);
    });
    ASSERT_EQ(CurrentView().ShownScheduleCount, 3);
    EXPECT_EQ(CurrentView().WeekSet.slots[0].day, kMonday + 2);
    EXPECT_EQ(CurrentView().WeekSet.slots[1].day, kMonday + 4);
    EXPECT_EQ(CurrentView().WeekSet.slots[2].day, kMonday + 7);
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday + 2);
    // The line is wider than its window: an ellipsis ends it.
    EXPECT_EQ(HeaderLine(Window(2)).rfind("Mon 7/27/26 <+7> 0 ", 0), 0u) << HeaderLine(Window(2));
    // The next day here is the next chosen weekday: the first window goes from Wednesday to Friday
    // and skips Thursday.
    Send(Command::NextDay);
    EXPECT_EQ(CurrentView().WeekSet.slots[0].day, kMonday + 4);
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday + 4);
}

// With all five boxes cleared, button 1 is refused with a beep and the dialog stays open; button 2
// then cancels it. The view is already the week view by then, with no chosen days, and shows two
// windows from the displayed day on.
TEST_F(ScheduleViewTest, WeekDialogRefusesAWeekWithoutDaysAndCancelKeepsTwoWindows) {
    int step = 0;
    SendWithDialog(Command::WeekAtAGlance, [&](wsys::WindowHandle dialog) {
        if (step++ > 0) return;
        for (int box : {16, 17, 18, 19, 20})
            wsys::ClickDlgItem(dialog, box);
        wsys::ClickDlgItem(dialog, 1);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(wsys::ActiveDialog(), dialog);
        wsys::ClickDlgItem(dialog, 2);
    });
    EXPECT_EQ(CurrentView().WeekSet.count, 0);
    // 62 is 2 + 4 + 8 + 16 + 32, the five weekdays as they were before the dialog: the cleared
    // boxes have not reached the mask.
    EXPECT_EQ(CurrentView().WeekSet.weekdayMask, 62);
    EXPECT_EQ(CurrentView().ViewMode, ViewKind::Week);
    ASSERT_EQ(CurrentView().ShownScheduleCount, 2);
    EXPECT_EQ(CurrentView().WeekSet.slots[0].day, kMonday);
    EXPECT_EQ(CurrentView().WeekSet.slots[1].day, kTuesday);
    // The count of the set is still 0 while two windows are shown. Stepping and paging have to
    // cope with that, and Send checks the store after each.
    Send(Command::NextEvent);
    Send(Command::NextPage);
}

// Whatever the steps, the windows show after their incremental repaints exactly what a full
// repaint of the same state shows.
TEST_F(ScheduleViewTest, IncrementalPaintsEqualAFullRepaint) {
    SetNow(At(7, 0));
    // The fixed seed gives the same days and steps in every run, so the step and pick in a failure
    // message can be reproduced.
    std::mt19937 random(20260720);
    for (DayNumber day : {kMonday, kTuesday}) {
        for (int i = 0; i < 24; ++i) {
            // The first event of each day slides with the clock from the start.
            const int earliest = At(7, 0) + (i == 0 ? 0 : static_cast<int>(random() % 300));
            const int duration = 5 + static_cast<int>(random() % 50);
            // About a quarter of the events have a fixed time, but never the first, which has to
            // stay free to slide with the clock.
            const std::uint8_t flags = i > 0 && random() % 4 == 0 ? FixedTime : 0;
            Add(day,
                ActivitySpec{"Event " + std::to_string(i), flags ? earliest : 0, duration,
                             static_cast<MinuteOfDay>(earliest), 0, flags},
                static_cast<MinuteOfDay>(earliest));
        }
    }
    // Two windows show Monday and Tuesday, the two days just filled, so steps between windows have
    // entries on both sides.
    Send(Command::TwoSchedules);
    // NextEvent is listed three times against one PriorEvent, so the selection tends to travel
    // down the day and the windows get to scroll.
    const Command commands[] = {
        Command::PriorEvent,       Command::NextEvent,      Command::NextEvent, Command::NextEvent,
        Command::MoveEventEarlier, Command::MoveEventLater, Command::PriorPage, Command::NextPage,
        Command::NextSchedule,     Command::PriorSchedule,
    };
    MinuteOfDay now = At(7, 0);
    for (int step = 0; step < 300; ++step) {
        // Picks 0 to 9 send a command, 10 and 11 move the clock, on average one step in six.
        const auto pick = random() % 12;
        if (pick < 10) {
            Send(commands[pick]);
        } else {
            // The clock only goes forward, by 1 to 3 minutes. Even 300 such steps add no more than
            // 900 minutes and end at 22:00, within the day.
            now = static_cast<MinuteOfDay>(now + 1 + static_cast<int>(random() % 3));
            SetNow(now);
        }
        // All windows are read before any is invalidated, so the full repaint cannot touch what it
        // is compared with. Rows keeps the positions, so a run in the wrong place fails as well.
        std::vector<std::vector<std::string>> incremental;
        for (int i = 0; i < CurrentView().ShownScheduleCount; ++i)
            incremental.push_back(Rows(Window(i)));
        for (int i = 0; i < CurrentView().ShownScheduleCount; ++i)
            wsys::InvalidateWindow(Window(i), true);
        wsys::ProcessUntilIdle();
        for (int i = 0; i < CurrentView().ShownScheduleCount; ++i)
            ASSERT_EQ(incremental[static_cast<std::size_t>(i)], Rows(Window(i)))
                << "window " << i << " after step " << step << " (pick " << pick << ")";
    }
    DesktopDataFile().ClearChange();
}

// Free time starts where everything before it has ended: when the event sliding with the
// clock is two rows above, the free time below a greyed event follows it all the same.
TEST_F(ScheduleViewTest, FreeTimeFollowsAnEventSlidingTwoRowsAbove) {
    // Read is not completed, so it begins at the present minute: at 9:26 it runs until 9:56.
    // Standup, fixed at 9:15, ends at 9:30 and must not set the start of the free time. From 9:56
    // to Lunch at 12:15 there are 2:19.
    SetNow(At(9, 21));
    Add(kMonday, Floating("Read", At(9, 0), 30), At(9, 0));
    Add(kMonday, Fixed("Standup", At(9, 15), 15));
    Add(kMonday, Fixed("Lunch", At(12, 15), 30));
    Show(kMonday);
    SetNow(At(9, 26));
    EXPECT_EQ(EntryRows(),
              (std::vector<std::string>{
                  " 9:26a | > | Read (:30)[inverted]", " 9:15a[underline][grey] | Standup (:15)",
                  " 9:56a | FREE (2:19)", "12:15p[underline] | Lunch (:30)"}));
}

// A window taller than the rows the line cache follows: when the day loses a line, the row
// it vacates at the bottom is cleared all the same.
TEST_F(ScheduleViewTest, ATallWindowClearsTheRowsTheDayNoLongerFills) {
    wsys::MoveWindow(main, wsys::Rect{0, 0, 640, 1500});
    wsys::ProcessUntilIdle();
    SetNow(At(7, 0));
    // Slide ends at 7:30 and leaves free time until the first fixed event at 8:00. When the clock
    // reaches 7:30, Slide runs from 7:30 to 8:00 and that free line disappears.
    Add(kMonday, Floating("Slide", At(7, 0), 30), At(7, 0));
    for (int i = 0; i < 40; ++i)
        Add(kMonday, Fixed(("Fixed " + std::to_string(i)).c_str(),
                           static_cast<MinuteOfDay>(At(8, 0) + 20 * i), 10));
    Show(kMonday);
    // The window must have more than 84 rows for this case; with fewer the test would pass without
    // reaching it.
    ASSERT_GT(CurrentView().CurrentSet().slots[0].rows, 84);
    const std::size_t before = Rows(Window(0)).size();
    SetNow(At(7, 30));  // the free time after the sliding event is gone
    const std::vector<std::string> incremental = Rows(Window(0));
    EXPECT_LT(incremental.size(), before);
    // The full repaint shows what the window should hold; a stale row left at the bottom would
    // appear only in the incremental rows.
    wsys::InvalidateWindow(Window(0), true);
    wsys::ProcessUntilIdle();
    EXPECT_EQ(incremental, Rows(Window(0)));
}

// Three wrong calls: a window that is not a schedule, no window at all, and a command that is not
// a step of the selection. Each ends the program, which is an exception here, after a box that
// names the place.
TEST_F(ScheduleViewTest, WindowsOutsideTheViewAndUnknownStepsAreInternalErrors) {
    const std::pair<std::function<void()>, const char*> faults[] = {
        {[&] { SlotOfWindow(main); }, "207-WINDS317"},
        {[] { SlotOfWindow(0); }, "207-WINDS310"},
        {[] { MoveSelection(Command::MoveEventNextSchedule); }, "207-FACE120"},
    };
    for (const auto& [fault, code] : faults) {
        EXPECT_THROW(fault(), ProgramEnded) << code;
        ASSERT_FALSE(ui.boxes.empty());
        // The boxes pile up over the loop, so the last one belongs to the present fault.
        EXPECT_NE(ui.boxes.back().text.find(code), std::string::npos) << ui.boxes.back().text;
    }
}

}  // namespace
}  // namespace ov::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs neither a display nor a scratch directory, so it ends before either
    // is set up.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // The directory object lives until main returns, which keeps the path valid through the whole
    // run.
    const ov::test::ScratchDirectory runtime("ov-views-runtime");
    // The variables must be set before the window system starts, because Qt chooses its platform
    // then. A runtime directory that is already set is kept (last argument 0); the platform and
    // the bus address are replaced.
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ov::test::NoSessionBus().c_str(), 1);
    wsys::InitializeWindowSystem(argc, argv, "views_tests: no display");
    return RUN_ALL_TESTS();
}
