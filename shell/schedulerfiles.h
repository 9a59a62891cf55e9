#pragma once

#include "datafile/datafile.h"
#include "datafile/filesearch.h"

// Where the scheduler's programs find their files, and the lock that lets one program at a
// time work on a data file.
namespace ov {

// The data file as the scheduler looks for it, as the window system opens files: the current
// directory first, then the program's data directory; a new one is made in the current directory.
// The desktop program, the agenda and the exchange all find the same file so.
FileLocator SchedulerFiles();

// Takes the lock of the data file's directory (the directory of the file a link names, which
// holds its backup and archive too) for as long as this process runs; false when another
// process holds it, also from another session.
bool ClaimDataFile(const DataFile& data);
// Gives the lock back before the process ends.
void ReleaseDataFile(const DataFile& data);

}  // namespace ov
