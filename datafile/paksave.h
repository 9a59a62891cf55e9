#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/types.h"

// Writing the store back to the data file, keeping the previous file as TIMEDATA.BAK.
namespace ov {

// Set by every command that changes stored data; cleared only by the save sequence.
inline std::uint16_t ChangeFlag = 0;
// Set once the user was told that the data file is read-only; later saves skip it quietly.
inline bool ReadOnlyReported = false;

// Whether a save offers the completed days for archiving before it writes.
enum class ArchiveStep { Offer, Postpone };

// With the change flag set: the archive pass (unless postponed to a later save), the write,
// then the flag cleared whatever the write gave. Returns 1 when there was nothing to save,
// else the write's result.
int SaveSequence(ArchiveStep archive = ArchiveStep::Offer);
// Replaces the data file with the store's image (after its message on failure: 0).
int WriteDataFile();
// Stamps the header record in memory for writing: magic, version, revisions, save days and
// minute, term count.
void StampHeader();
// The store in the data file's layout, with the header as it is held.
std::vector<std::uint8_t> DataFileImage();
// Where the previous data file is kept: the data file's directory and TIMEDATA.BAK.
std::string BackupFilePath();

}  // namespace ov
