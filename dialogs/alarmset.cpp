#include "dialogs/alarmset.h"

namespace ov {

// Stand-in until the alarm dialog is built: the record stays as it was, as after Cancel.
void OpenAlarmDialog(wsys::WindowHandle, ActivityImage&) {}

}  // namespace ov
