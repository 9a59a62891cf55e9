#include "dialogs/archivebox.h"

namespace ov {

// Stand-in until the completed-event dialog is built: as if it was cancelled.
int OpenCompletedEventDialog(wsys::WindowHandle, LocalRef, Status&) {
    return 2;
}

}  // namespace ov
