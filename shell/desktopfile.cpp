/*
 * Holds the one DataFile, built on the first call.
 */
#include "shell/desktopfile.h"

namespace ov {

DataFile& DesktopDataFile() {
    static DataFile data;
    return data;
}

void NoteChange() {
    DesktopDataFile().NoteChange();
}

}  // namespace ov
