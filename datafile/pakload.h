#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "datafile/filesearch.h"
#include "foundation/types.h"

// Loading TIMEDATA.PAK (or SAMPLE.PAK on a first run) into the store.
namespace ov {

// 1 after a load that reached its end; 0 otherwise and after a failed save.
inline int LoadedFlag = 0;
// The full path of the data file as found at load (or where it is to be created); the writer
// writes there.
inline std::string DataFilePath;
// The data came from SAMPLE.PAK: its saves never turn a file into TIMEDATA.BAK, since the
// backup there may be the user's only copy of their own data.
inline bool SampleLoaded = false;

// 1 when data was loaded. 0 with the status flag clear: no data (no file, or a file of an
// unknown kind). 0 with the status flag set: memory ran out. A damaged or unreadable file ends
// the program after its message, leaving the files as they are. Without TIMEDATA.PAK the
// user is offered TIMEDATA.BAK when it is there, else the sample is loaded.
int LoadDataFile(Status& status, const FileLocator& locate);

// Where the data file is: where the search finds it, else where it is to be created.
std::string DataFileLocation(const FileLocator& locate);

// Whether an activity record's times and duration are values the program can compute with:
// none of them is negative.
bool HasRepresentableTimes(const std::uint8_t* record);

// The same for a file image already in memory; `sample` moves its days to the current week.
int LoadDataImage(std::span<const std::uint8_t> bytes, bool sample, Status& status);

}  // namespace ov
