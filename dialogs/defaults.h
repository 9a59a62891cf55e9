#pragma once

#include <optional>

#include "foundation/types.h"
#include "wsys/types.h"

// The defaults dialog: the duration, earliest begin and latest end that new activities start
// with.
namespace ov {

struct ActivityDefaults {
    int duration = 0;  // minutes
    MinuteOfDay earliest = 0;
    MinuteOfDay latestEnd = 0;
};

// Shows `current` for editing; returns the new defaults on OK, nothing on Cancel. None of the
// three fields may be left empty or unreadable.
std::optional<ActivityDefaults> OpenDefaultsDialog(wsys::WindowHandle owner,
                                                   const ActivityDefaults& current);

}  // namespace ov
