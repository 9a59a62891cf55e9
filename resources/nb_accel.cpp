#include "resources/nb_resources.h"
#include "wsys/accel.h"

namespace ovnb {

// PgUp, PgDn, Shift+Del and Shift+Ins are keys of the page window, not accelerators.
void RegisterNotebookAccelerators() {
    wsys::RegisterAcceleratorTemplate(wsys::AccelTemplate{
        kNotebookAccelerators,
        {
            {"Ctrl+Insert", Id(Command::Copy)},
            {"F3", Id(Command::SearchAgain)},
            {"F4", Id(Command::SearchTitles)},
            {"F5", Id(Command::AutoDial)},
            {"F6", Id(Command::Title)},
            {"F7", Id(Command::Add)},
            {"Alt+Backspace", Id(Command::Undo)},
        },
    });
}

}  // namespace ovnb
