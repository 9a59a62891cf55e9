#pragma once

#include <cstdint>
#include <optional>

#include "wsys/types.h"

// The week-at-a-glance dialog: how many windows the week view shows and on which weekdays.
namespace ov {

struct WeekChoice {
    int count = 0;                 // windows, 2..7; 0 when never chosen (shown as 2)
    std::uint8_t weekdayMask = 0;  // bit w for weekday w, 0 Sunday; never empty once chosen
};

// The weekdays the dialog proposes for a week set that has none yet: Monday to Friday.
inline constexpr std::uint8_t kWorkWeekdays = 62;

// Shows `current` for editing; returns the user's choice on OK, nothing on Cancel.
std::optional<WeekChoice> OpenWeekGlanceDialog(wsys::WindowHandle owner, const WeekChoice& current);

}  // namespace ov
