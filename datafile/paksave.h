#pragma once

#include <cstdint>
#include <vector>

#include "datafile/datafile.h"

// Writing the store back to the data file, keeping the previous file as TIMEDATA.BAK.
namespace ov {

// Whether a save offers the completed days for archiving before it writes.
enum class ArchiveStep { Offer, Postpone };

// When the store changed: the archive pass (unless postponed to a later save), the write,
// then the change cleared whatever the write gave. Returns 1 when there was nothing to save,
// else the write's result.
int SaveSequence(DataFile& data, ArchiveStep archive = ArchiveStep::Offer);
// Replaces the data file with the store's image (after its message on failure: 0).
int WriteDataFile(DataFile& data);
// Stamps the header record in memory for writing: magic, version, revisions, save days and
// minute, term count.
void StampHeader();
// The store in the data file's layout, with the header as it is held.
std::vector<std::uint8_t> DataFileImage();

}  // namespace ov
