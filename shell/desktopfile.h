#pragma once

#include "datafile/datafile.h"

// The desktop program's data file: made once by the start-up, which locks and loads it, saved
// by the main window, and marked changed by whatever changes stored data.
namespace ov {

DataFile& DesktopDataFile();

// Notes that stored data changed: the next minute tick saves it.
void NoteChange();

}  // namespace ov
