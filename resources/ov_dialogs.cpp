#include "resources/ov_resources.h"

#include "wsys/dialog.h"

namespace ov {

using wsys::Control;
using wsys::ControlKind;

void RegisterSchedulerDialogs() {
    wsys::RegisterDialogTemplate(wsys::DialogTemplate{
        "AboutBox",
        wsys::Rect{30, 28, 30 + 170, 28 + 100},
        "",
        {
            Control(ControlKind::CentredLabel, -1, "Orvandel", 0, 8, 170, 8),
            Control(ControlKind::CentredLabel, -1, "Version 2.0", 0, 20, 170, 8),
            Control(ControlKind::DefaultButton, 1, "Ok", 67, 81, 36, 14),
        },
    });
}

}  // namespace ov
