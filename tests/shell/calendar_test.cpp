/*
 * Checks the month calendar popup at two levels. The CalendarLayout tests call the pure layout
 * functions with plain numbers, while the CalendarTest cases open the window by command and then
 * look at it through the displayed text, the pixels of its client area and the state kept in
 * CurrentView().Calendar. Later commands move the displayed day, and the tests check that the
 * grid's first day and the marked day follow it.
 */
#include "shell/calendar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include "shell/viewstate.h"
#include "tests/shell/views_fixture.h"
#include "wsys/detail.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov::test {
namespace {

constexpr DayNumber kWednesday = kMonday + 2;

class CalendarTest : public ViewsTest {
  protected:
    // The day is shown before the command is sent, so the calendar opens with its four weeks
    // already chosen for it. The handle is 0 if no calendar came up.
    wsys::WindowHandle Open(DayNumber day) {
        Show(day);
        Send(Command::Calendar);
        return CalendarWindow();
    }
    // Whether the top edge of the cell of `day` is drawn (the frame or today's cell).
    static bool TopEdgeIsDark(DayNumber day) {
        const CalendarState& calendar = CurrentView().Calendar;
        // The 7 skips the row of weekday letters, so `day` must be one of the 28 shown. With the
        // grid starting on kMonday - 1, kWednesday gives 3 + 7 = 10: column 3, row 1.
        const int index = day - calendar.gridFirstDay + 7;
        const int width = calendar.grid.Width() / 7;
        // Half a cell in from the left keeps the sample clear of the side edges, where a
        // neighbour's frame could be met. For a grid of 119 by 121 at (14, 20), index 10 samples x
        // = 14 + 51 + 8 = 73 and y = 20 + 24 = 44.
        const int x = calendar.grid.left + index % 7 * width + width / 2;
        const int y = calendar.grid.top + index / 7 * (calendar.grid.Height() / 5);
        const QImage& image = *wsys::detail::ClientPixels(*wsys::detail::Find(calendar.window));
        return qGray(image.pixel(x, y)) < 128;
    }
    static bool PaintPending(wsys::WindowHandle window) {
        return !wsys::detail::Find(window)->updateRegion->isEmpty();
    }
};

TEST(CalendarLayout, BandsAndMarginsOfTheClientArea) {
    const CalendarLayout layout = LayOutCalendar(wsys::Rect{0, 0, 147, 161});
    EXPECT_EQ(layout.title, (wsys::Rect{14, 0, 133, 20}));
    // The grid is 119 wide, exactly seven columns of 17, and 121 high, five rows of 24 with one
    // pixel over.
    EXPECT_EQ(layout.grid, (wsys::Rect{14, 20, 133, 141}));
    EXPECT_EQ(layout.footer, (wsys::Rect{14, 141, 133, 161}));
}

TEST(CalendarLayout, TheFourWeeksBeginOnTheSundayBeforeTheMondayOnOrBefore) {
    EXPECT_EQ(CalendarFirstDay(kWednesday), kMonday - 1) << "a Wednesday lies in row 1";
    EXPECT_EQ(CalendarFirstDay(kMonday), kMonday - 1);
    EXPECT_EQ(CalendarFirstDay(kMonday + 6), kMonday - 1) << "a Sunday lies in row 2";
    // Day 1 is a Tuesday, so the Monday before it is day 0 and the Sunday before that is -1: the
    // first day of the grid may be negative.
    EXPECT_EQ(CalendarFirstDay(1), -1) << "Tuesday 1 January 1980: from 30 December 1979";
}

// The cells hold "22", in bold unless the cell is too narrow for bold digits.
TEST(CalendarLayout, TheFontFitsTheCells) {
    struct Case {
        int width;
        int height;
        int weight;
    };
    for (const Case& c : {Case{60, 40, 700}, Case{17, 24, 700}, Case{9, 40, 700}, Case{12, 6, 700},
                          Case{3, 40, 400}}) {
        const wsys::Font font = CalendarFont(c.width, c.height);
        EXPECT_EQ(font.weight, c.weight) << c.width;
        // In the cell 3 wide the two digits get only 2.4 pixels, which is where the weight drops
        // to 400.
        EXPECT_LE(wsys::MeasureText(font, "22").width, 0.8 * c.width) << c.width;
        EXPECT_LE(font.height, c.height) << c.width;
    }
}

TEST_F(CalendarTest, ShowsFourWeeksAroundTheDisplayedDayWithTodayInverted) {
    const wsys::WindowHandle calendar = Open(kWednesday);
    ASSERT_NE(calendar, 0);
    EXPECT_EQ(wsys::GetClassName(calendar), "PopCal Class");
    EXPECT_EQ(wsys::GetWindowText(calendar), "Orvandel");
    EXPECT_EQ(CurrentView().CalendarRect, (wsys::Rect{493, 0, 640, 160}));
    EXPECT_EQ(Texts(calendar), (std::vector<std::string>{
                                   "July 2026",
                                   "Su | M | T | W | H | F | Sa",
                                   "19 | 20[inverted] | 21 | 22 | 23 | 24 | 25",
                                   "26 | 27 | 28 | 29 | 30 | 31 | 1",
                                   "2 | 3 | 4 | 5 | 6 | 7 | 8",
                                   "9 | 10 | 11 | 12 | 13 | 14 | 15",
                                   "August 2026",
                               }));
    EXPECT_TRUE(TopEdgeIsDark(kWednesday)) << "the frame";
    EXPECT_FALSE(TopEdgeIsDark(kWednesday + 1));
}

TEST_F(CalendarTest, FollowsTheDisplayedDayByMovingTheFrameOrRedrawing) {
    const wsys::WindowHandle calendar = Open(kWednesday);
    Send(Command::NextDay);
    // The dark and light edges below are therefore read from pixels changed without a pending
    // repaint.
    EXPECT_FALSE(PaintPending(calendar)) << "only the frame moves";
    EXPECT_EQ(CurrentView().Calendar.markedDay, kWednesday + 1);
    EXPECT_TRUE(TopEdgeIsDark(kWednesday + 1));
    EXPECT_FALSE(TopEdgeIsDark(kWednesday));
    EXPECT_TRUE(TopEdgeIsDark(kMonday)) << "today stays inverted";

    // Three weeks on from 7/23 is 8/13, still inside the grid of 7/19 to 8/15. The fourth step
    // reaches 8/20, whose grid begins on Sunday 8/16, kMonday + 27.
    Send(Command::NextWeek);
    Send(Command::NextWeek);
    Send(Command::NextWeek);
    EXPECT_EQ(CurrentView().Calendar.gridFirstDay, kMonday - 1) << "8/13 is the last but two";
    Send(Command::NextWeek);
    EXPECT_EQ(CurrentView().Calendar.gridFirstDay, kMonday + 27);
    const std::vector<std::string> rows = Texts(calendar);
    EXPECT_EQ(rows.front(), "August 2026");
    EXPECT_EQ(rows[2], "16 | 17 | 18 | 19 | 20 | 21 | 22") << "today is not among them";
    EXPECT_EQ(rows.back(), "September 2026");
}

// The week view gives the displayed day anew when it lays out its windows.
TEST_F(CalendarTest, FollowsTheDayTheWeekViewChooses) {
    Open(kMonday + 5);
    int steps = 0;
    SendWithDialog(Command::WeekAtAGlance, [&](wsys::WindowHandle dialog) {
        // The counter lets only the first call click, should the step run again.
        if (steps++ == 0) wsys::ClickDlgItem(dialog, 1);
    });
    EXPECT_EQ(CurrentView().DisplayedDay, kMonday + 7);
    EXPECT_EQ(CurrentView().Calendar.markedDay, kMonday + 7);
}

TEST_F(CalendarTest, KeysGoToTheMainWindowAndASecondOpeningMakesNoSecondCalendar) {
    const wsys::WindowHandle calendar = Open(kWednesday);
    EXPECT_EQ(wsys::GetFocus(), calendar);
    wsys::SendMessage(calendar, wsys::MessageKind::KeyDown, 'A');
    EXPECT_EQ(wsys::GetFocus(), main);
    Send(Command::Calendar);
    EXPECT_EQ(CalendarWindow(), calendar);
    // The two are the main window and the one calendar.
    EXPECT_EQ(wsys::GetTopLevelWindows().size(), 2u);

    wsys::SendMessage(calendar, wsys::MessageKind::SysCommand,
                      static_cast<std::intptr_t>(wsys::SysCommand::Close));
    EXPECT_EQ(CalendarWindow(), 0);
    EXPECT_FALSE(wsys::IsWindow(calendar));
    const wsys::WindowHandle again = Open(kWednesday);
    ASSERT_NE(again, 0);
    wsys::DestroyWindow(main);
    EXPECT_FALSE(wsys::IsWindow(again)) << "the calendar goes with the main window";
    // The stored handle has to be cleared with the window, or a later command would take a
    // destroyed calendar for an open one.
    EXPECT_EQ(CalendarWindow(), 0);
}

}  // namespace
}  // namespace ov::test
