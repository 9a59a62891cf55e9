/*
 * Draws four weeks of days in a window of its own and keeps a frame on the day the views show.
 * Create and Size store the layout; each paint derives the grid's first day from DisplayedDay and
 * records it with the framed day, and clicks and frame moves are worked out from those records. A
 * click only posts a command to the owner; the dispatcher in cmds.cpp ends that command with
 * CalendarFollow, which moves the frame.
 */
#include "shell/calendar.h"

#include <algorithm>
#include <string>

#include "foundation/dates.h"
#include "foundation/today.h"
#include "shell/viewstate.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov {
namespace {

constexpr int kColumns = 7;
constexpr int kRows = 5;  // the weekday names, then four weeks
// Must stay (kRows - 1) * kColumns: DayAt limits a click by rows, IsShown by this count.
constexpr int kDaysShown = 28;
constexpr const char* kWeekdayHeads[kColumns] = {"Su", "M", "T", "W", "H", "F", "Sa"};

CalendarState& Calendar() {
    return CurrentView().Calendar;
}

// A date that steps a day at a time across month and year ends.
struct GridDate {
    int month;
    int day;
    int year;

    void Step() {
        if (++day <= DaysInMonth(month, year)) return;
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    std::string MonthAndYear() const {
        return std::string(kMonthNames[month - 1]) + " " + std::to_string(year);
    }
};

// The grid may begin in the last days of 1979, before the first day number.
GridDate DateOf(int day) {
    // Day 1 is 1 January 1980, so day 0 gives 31 December and day -1 the 30th, the earliest a grid
    // begins.
    if (day < 1) return GridDate{12, 31 + day, 1979};
    const CalendarDate date = DayNumberToDate(static_cast<DayNumber>(day));
    return GridDate{date.month, date.day, date.year};
}

// A first day of 0 means nothing has been painted yet. No real grid begins there, as day 0 is a
// Monday and grids begin on Sundays.
bool IsShown(const CalendarState& calendar, int day) {
    return calendar.gridFirstDay != 0 && day >= calendar.gridFirstDay &&
           day < calendar.gridFirstDay + kDaysShown;
}

wsys::Size CellSize(const CalendarState& calendar) {
    return wsys::Size{calendar.grid.Width() / kColumns, calendar.grid.Height() / kRows};
}

wsys::Rect Cell(const CalendarState& calendar, int index) {
    const wsys::Size cell = CellSize(calendar);
    const int left = calendar.grid.left + index % kColumns * cell.width;
    const int top = calendar.grid.top + index / kColumns * cell.height;
    return wsys::Rect{left, top, left + cell.width, top + cell.height};
}

// The frame and today's inversion cover the cell and the first pixels of its neighbours.
wsys::Rect Frame(const CalendarState& calendar, int day) {
    // Adding kColumns skips the row of weekday names, so the first day has index 7: row 1, column
    // 0.
    const wsys::Rect cell = Cell(calendar, day - calendar.gridFirstDay + kColumns);
    return wsys::Rect{cell.left, cell.top, cell.right + 1, cell.bottom + 1};
}

void DrawTexts(wsys::Surface& surface, const CalendarState& calendar) {
    GridDate date = DateOf(calendar.gridFirstDay);
    surface.DrawTextCentred(calendar.title, date.MonthAndYear());
    for (int column = 0; column < kColumns; ++column)
        surface.DrawTextCentred(Cell(calendar, column), kWeekdayHeads[column]);
    for (int i = 0; i < kDaysShown; ++i) {
        // Stepping before each cell but the first leaves the date on the last cell, whose month
        // the footer names: a grid from 30 December 1979 has January 1980 below.
        if (i > 0) date.Step();
        surface.DrawTextCentred(Cell(calendar, kColumns + i), std::to_string(date.day));
    }
    surface.DrawTextCentred(calendar.footer, date.MonthAndYear());
}

// The frame is drawn by inverting, so that drawing it again takes it away, on today's
// inverted cell as on any other.
void InvertFrame(wsys::Surface& surface, const CalendarState& calendar, int day) {
    surface.DrawRectangle(Frame(calendar, day), wsys::RasterOp::Invert);
}

// The day of the cell at the point; 0 outside the four weeks (the weekday names, the titles).
int DayAt(const CalendarState& calendar, wsys::Point at) {
    const wsys::Size cell = CellSize(calendar);
    if (calendar.gridFirstDay == 0 || cell.width <= 0 || cell.height <= 0) return 0;
    // Checked before dividing, which rounds toward zero: 5 pixels left of the grid, -5 / 20 would
    // give 0 and pass for column 0.
    if (at.x < calendar.grid.left || at.y < calendar.grid.top) return 0;
    const int column = (at.x - calendar.grid.left) / cell.width;
    const int row = (at.y - calendar.grid.top) / cell.height;
    // Cell sizes are rounded down, so a strip can remain at the right and bottom: a grid 145 wide
    // has cells of 20, and an offset of 142 gives column 7, which is refused.
    if (column >= kColumns || row < 1 || row >= kRows) return 0;
    return calendar.gridFirstDay + (row - 1) * kColumns + column;
}

void PaintCalendar(wsys::WindowHandle window) {
    CalendarState& calendar = Calendar();
    wsys::PaintSurface surface = wsys::BeginPaint(window);
    const wsys::Size cell = CellSize(calendar);
    const DayNumber day = CurrentView().DisplayedDay;
    if (cell.width > 0 && cell.height > 0 && day != 0) {
        calendar.gridFirstDay = CalendarFirstDay(day);
        surface.SetTextColor(wsys::GetSysColor(wsys::SystemColor::WindowText));
        surface.SetBkMode(wsys::BackgroundMode::Transparent);
        surface.SelectFont(CalendarFont(cell.width, cell.height));
        DrawTexts(surface, calendar);
        surface.SelectFont(wsys::Font{});
        // Must name the day whose frame is on the screen, because CalendarFollow removes that
        // frame by inverting it again.
        calendar.markedDay = day;
        InvertFrame(surface, calendar, day);
        if (IsShown(calendar, Today)) surface.InvertRect(Frame(calendar, Today));
    }
    wsys::EndPaint(surface);
}

std::intptr_t CalendarWindowProc(const wsys::Message& message) {
    const wsys::WindowHandle window = message.window;
    switch (message.kind) {
        case wsys::MessageKind::Create:
        case wsys::MessageKind::Size: {
            const CalendarLayout layout = LayOutCalendar(wsys::GetClientRect(window));
            Calendar().title = layout.title;
            Calendar().grid = layout.grid;
            Calendar().footer = layout.footer;
            return 0;
        }
        case wsys::MessageKind::Paint:
            PaintCalendar(window);
            return 0;
        case wsys::MessageKind::SysColorChange:
            wsys::InvalidateWindow(window, true);
            return 0;
        case wsys::MessageKind::KeyDown:
        case wsys::MessageKind::SysKeyDown:
            // The owner has handled the key when SendMessage returns; with the focus moved there
            // too, the next keys reach it directly.
            wsys::SendMessage(Calendar().owner, message.kind, message.wParam, message.lParam);
            wsys::SetFocus(Calendar().owner);
            return 0;
        case wsys::MessageKind::LButtonDown:
            // The cells of 1979 have numbers below 1 and are dropped here, like the 0 for a point
            // outside the days.
            if (const int day = DayAt(Calendar(), wsys::UnpackPoint(message.lParam)); day > 0)
                wsys::PostMessage(Calendar().owner, wsys::MessageKind::Command,
                                  CommandNumber(Command::ShowClickedDay), day);
            return 0;
        case wsys::MessageKind::Destroy:
            // Clears the window handle with the painted days, so CalendarFollow does nothing until
            // the calendar is opened again.
            Calendar() = CalendarState{};
            return 0;
        default:
            return wsys::DefWindowProc(message);
    }
}

}  // namespace

void OpenCalendar(wsys::WindowHandle owner, const wsys::Rect& rect) {
    wsys::RegisterClass(wsys::WindowClass{kCalendarClass, CalendarWindowProc,
                                          wsys::SystemColor::WindowBackground,
                                          wsys::Cursor::CrossHair});
    Calendar().owner = owner;
    wsys::CreateParams params;
    params.className = kCalendarClass;
    params.title = "Orvandel";
    params.owner = owner;
    params.rect = rect;
    const wsys::WindowHandle window = wsys::CreateWindow(params);
    if (window == 0) return;
    Calendar().window = window;
    wsys::ShowWindow(window, wsys::ShowCommand::Show);
    wsys::UpdateWindow(window);
    wsys::SetFocus(window);
}

wsys::WindowHandle CalendarWindow() {
    return Calendar().window;
}

void CalendarFollow(DayNumber day) {
    CalendarState& calendar = Calendar();
    if (calendar.window == 0 || day == calendar.markedDay) return;
    // Also taken before the first paint. The repaint reads DisplayedDay, not the argument, so the
    // caller must have set that first.
    if (!IsShown(calendar, day)) {
        wsys::InvalidateWindow(calendar.window, true);
        return;
    }
    wsys::Surface surface = wsys::GetWindowSurface(calendar.window);
    // The marked day lies in the grid here: a paint sets both together, and a move goes only to a
    // shown day.
    InvertFrame(surface, calendar, calendar.markedDay);
    InvertFrame(surface, calendar, day);
    calendar.markedDay = day;
}

CalendarLayout LayOutCalendar(const wsys::Rect& client) {
    const int band = client.Height() / 8;
    const int margin = client.Width() / 10;
    const int left = client.left + margin;
    const int right = client.right - margin;
    return CalendarLayout{
        wsys::Rect{left, client.top, right, client.top + band},
        wsys::Rect{left, client.top + band, right, client.bottom - band},
        wsys::Rect{left, client.bottom - band, right, client.bottom},
    };
}

int CalendarFirstDay(DayNumber day) {
    // MondayOnOrBefore would wrap below day 1; the weekday gives the distance instead.
    const int sinceMonday = (Weekday(day) + 6) % 7;
    // With Sunday as 0, a Wednesday gives (3 + 6) % 7 = 2 and the grid begins 3 days earlier. A
    // Sunday gives 6 and the grid begins 7 days earlier, so that day heads the second week, not
    // the first.
    return day - sinceMonday - 1;
}

wsys::Font CalendarFont(int cellWidth, int cellHeight) {
    double height = cellHeight / 1.8;
    double width = cellWidth / 2.6;
    // Keeps the width between half the height and three times the height: a cell of 26 by 54 gives
    // width 10 and height 30, which is cut to 20.
    if (height > 2 * width) {
        height = 2 * width;
    } else if (width > 3 * height) {
        width = 3 * height;
    }
    wsys::Font font;
    font.height = static_cast<int>(height);
    font.weight = 700;
    // The width is that of a digit, as wide as the average letter in the face the sizes were
    // made for; the desktop's face draws its digits wider than its average letter.
    const double digitToAverage = static_cast<double>(wsys::MeasureFont(font).averageCharWidth) /
                                  std::max(1, wsys::MeasureText(font, "0").width);
    font.width = static_cast<int>(width * digitToAverage);
    const double room = 0.8 * cellWidth;
    if (wsys::MeasureText(font, "22").width > room) font.weight = 400;
    // Where even the normal weight is too wide, the font is made smaller until it fits.
    while (font.height > 1 && wsys::MeasureText(font, "22").width > room) {
        // Needs the old height, so it comes before the decrement: width 10 at height 20 becomes 10
        // * 19 / 20 = 9. A height of 1 ends the loop even if the text is still too wide.
        font.width = font.width * (font.height - 1) / font.height;
        --font.height;
    }
    return font;
}

}  // namespace ov
