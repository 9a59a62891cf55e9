#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/types.h"

// What the main window shows: the view, the number of schedules, the displayed day and the
// two sets of schedule slots. Kept for the run only, never saved.
namespace ov {

enum ViewCommand : int {
    kSingleView = 31,
    kMultipleView = 32,
    kListView = 33,
    kEmptyView = 34,
    kWeekView = 35,
};

inline constexpr int kCacheSize = 60;

struct ScheduleSlot {
    DayNumber day = 0;
    std::int16_t width = 0;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    std::int16_t topLine = 0;
    std::int16_t selectedLine = 0;
    std::int16_t markerLine = 0;
    std::array<std::int32_t, kCacheSize> lineCache{};
    // The text of each free-time row as last drawn: free time starts after everything above
    // it has ended, so it can change while its own entry does not.
    std::array<std::string, kCacheSize> freeRowCache{};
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
    std::int16_t lineCount = 0;  // list items as last painted
    LocalRef selectedLink = 0;   // activity-list link, or 0
};

inline int ViewMode = 0;
inline int ScheduleCount = 0;
inline DayNumber DisplayedDay = 0;
inline ScheduleSet DaySet;
inline ScheduleSet WeekSet;
inline ListNumbers ListState;
inline ListSelection ListCursor;

}  // namespace ov
