#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/types.h"
#include "resources/commands.h"
#include "wsys/types.h"

// What the main window shows: the view, the displayed day, the schedule windows and the two
// sets of schedule slots. Kept for the run only, never saved. This is the bottom of the shell:
// every file above it reaches the state through CurrentView() and nothing else keeps view state.
namespace ov {

// The views, numbered as the commands that choose them; 0 until the main window is created.
enum class ViewKind : int {
    NotChosen = 0,
    Single = CommandNumber(Command::SingleSchedule),
    Multiple = CommandNumber(Command::MultipleSchedules),
    List = CommandNumber(Command::ActivitiesList),
    Empty = CommandNumber(Command::NoSchedules),
    Week = CommandNumber(Command::WeekAtAGlance),
};
constexpr ViewKind ViewChosenBy(Command command) {
    return static_cast<ViewKind>(CommandNumber(command));
}
constexpr int MenuItemOf(ViewKind view) {
    return static_cast<int>(view);
}

// What each row of a schedule window showed at its last paint, so that an incremental paint
// redraws only the rows that changed. Row 0 describes the row just above the first visible
// row, row i >= 1 the visible row i - 1. Rows beyond the cache are always redrawn.
class LineCache {
  public:
    static constexpr int kRows = 60;
    // What a row holds besides the handle of the activity it shows (handles are 16-bit and
    // start at 1, so none of these is a handle).
    static constexpr std::int32_t kEmpty = 0;
    static constexpr std::int32_t kFreeTime = -1;
    static constexpr std::int32_t kChanged = -2;  // to be redrawn whatever it shows

    // Whether `row` is in the cache and holds `value`.
    bool Holds(int row, std::int32_t value) const {
        return InCache(row) && values_[static_cast<std::size_t>(row)] == value;
    }
    // Rows beyond the cache are not kept.
    void Set(int row, std::int32_t value) {
        if (InCache(row)) values_[static_cast<std::size_t>(row)] = value;
    }
    // A free-time row is also kept by its text: free time starts after everything above it has
    // ended, so the text can change while its own entry does not.
    bool HoldsFreeText(int row, const std::string& text) const {
        return InCache(row) && freeTexts_[static_cast<std::size_t>(row)] == text;
    }
    void SetFreeText(int row, const std::string& text) {
        if (InCache(row)) freeTexts_[static_cast<std::size_t>(row)] = text;
    }
    // Marks the first row showing `activity`, and the free-time rows beside it, as changed.
    void MarkChanged(Handle activity);
    void Clear() { *this = LineCache{}; }

  private:
    static constexpr bool InCache(int row) { return row >= 0 && row < kRows; }

    std::array<std::int32_t, kRows> values_{};
    std::array<std::string, kRows> freeTexts_{};
};

struct ScheduleSlot {
    DayNumber day = 0;
    std::int16_t width = 0;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    std::int16_t topLine = 0;
    std::int16_t selectedLine = 0;
    std::int16_t markerLine = 0;
    LineCache lineCache{};
};

struct ScheduleSet {
    std::uint8_t weekdayMask = 0;
    std::uint8_t count = 0;
    std::array<ScheduleSlot, 7> slots{};
};

// The activities-list view's numbers: what the day slots keep per window, for its one window.
struct ListNumbers {
    std::int16_t width = 0;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    std::int16_t top = 0;           // list items scrolled off above the window
    std::int16_t selectedLine = 0;  // 1-based list position of the selected item; 0 not seen
};

struct ListSelection {
    std::int16_t lineCount = 0;   // list items as last painted
    LocalRef selectedLink = 0;    // activity-list link, or 0
    MinuteOfDay titleMinute = 0;  // the minute the list's title last showed
};

// The calendar window and what its last paint laid out.
struct CalendarState {
    wsys::WindowHandle window = 0;  // 0 while closed
    wsys::WindowHandle owner = 0;   // the main window, which gets the keys pressed in it
    wsys::Rect grid{};              // weekday names and the four weeks, 5 rows by 7 cells
    wsys::Rect title{};             // the month above the grid
    wsys::Rect footer{};            // the month below it
    int gridFirstDay = 0;           // the Sunday of the first week shown; 0 before a paint
    int markedDay = 0;              // the day that carries the frame
};

// A click on a free-time row selects that free time instead of an event: the free time after
// `entry`, the selected entry of `day`, until the next command. Insert puts a new activity
// there; the commands that act on an event find none selected.
struct FreeTimeSelection {
    DayNumber day = 0;
    LocalRef entry = 0;
};

struct ViewState {
    ViewKind ViewMode = ViewKind::NotChosen;
    int ScheduleCount = 0;  // windows of the multiple view, 2..7; 0 until chosen
    DayNumber DisplayedDay = 0;
    ScheduleSet DaySet;   // the single, multiple and list views
    ScheduleSet WeekSet;  // the week at a glance
    // The set whose slots the windows show, as the last rebuild laid them out.
    ScheduleSet& CurrentSet() { return showsWeekSet ? WeekSet : DaySet; }
    bool showsWeekSet = false;

    // The child windows of the main window, rebuilt at every paint of it.
    wsys::WindowHandle HeaderStrip = 0;
    std::array<wsys::WindowHandle, 7> ScheduleWindows{};
    int ShownScheduleCount = 0;
    int SelectedScheduleIndex = 0;
    int ClientWidth = 0;
    // The last header line drawn in each window, by slot index.
    std::array<std::string, 7> HeaderCache;

    ListNumbers ListState;
    ListSelection ListCursor;
    FreeTimeSelection SelectedFreeTime;

    // The day the windows last counted their days from: a new day redraws every header.
    DayNumber RefreshedDay = 0;
    // The calendar window's place; empty until first computed.
    wsys::Rect CalendarRect{};
    CalendarState Calendar;
    // The date the go-to-date dialog last read; 0 until then.
    DayNumber GotoDateValue = 0;
    // The minutes last entered to repeat an alarm in; 0 until then (offered as 5).
    std::uint16_t SnoozeMinutes = 0;
};

ViewState& CurrentView();
// Back to the state of a program that has not shown anything yet.
void ResetView();

wsys::WindowHandle SelectedScheduleWindow();
// The slot a shown schedule window displays, with its index; any other handle is a fault.
ScheduleSlot& SlotOfWindow(wsys::WindowHandle window, int* index = nullptr);
bool IsShownScheduleWindow(wsys::WindowHandle window);
// The day of the slot whose index is the window's child id; 0 for other windows.
DayNumber DayOfWindow(wsys::WindowHandle window);
bool IsDayShown(DayNumber day);
// The entry whose free time is selected, while it is still the displayed day's selected entry;
// 0 when an event (or nothing) is selected.
LocalRef SelectedFreeTimeEntry();
// The week set's window count; a set never chosen (its dialog cancelled) shows two.
int WeekWindowCount();

}  // namespace ov
