#pragma once

#include "engine/def.h"
#include "foundation/types.h"
#include "wsys/types.h"

// The define dialog: inserting a new activity and refining one (a one-time activity, an
// occurrence of a recurring activity, an exception, or a recurring activity as a whole).
namespace ov {

struct DefineOutcome {
    int result = 2;          // 1 when Ok committed; 2 when cancelled or stopped on a failure
    bool committed = false;  // something was stored: by Ok, or by stepping to another instance
    DayNumber shownDay = 0;  // the day the views show after the last commit; 0 keeps theirs
};

// Runs the dialog on its target. The caller's status flag tells whether it stopped on a failure.
DefineOutcome OpenDefineDialog(wsys::WindowHandle owner, const DefinitionTarget& target,
                               Status& status);

}  // namespace ov
