#pragma once

#include <optional>
#include <string>

#include "datafile/datafile.h"
#include "foundation/atomicfile.h"

// TIMEDATA.UID, beside the data file (beside the file a link of that name leads to): the UIDs
// of the store's activities and their revision counts (store/identity.h), one line each in
// the order of the data file, which has no place for them. It is written by the same safe
// replacement as the data file, after it. A file that is missing, damaged or written for
// another data file costs only new UIDs for the activities it does not name.
namespace ov {

std::string IdentityFilePath(const DataFile& data);

// Keeps identities for this run, and gives each loaded activity the first identity of the file,
// in the file's order, written for an activity of the same content; the others get new ones.
// True when the file is then to be written again (WriteIdentityFile): identities were made
// afresh, or the file did not match.
bool ReadIdentityFile(const DataFile& data);

// Brings the identities up to date and writes the file when they changed since it was read or
// last written, and the data file is there for it to match. False when it could not be
// written: the next save tries again.
bool WriteIdentityFile(const DataFile& data);

// Written before the data file is replaced, when the identities changed: the file then names
// each activity both as it is now and as the file named it before, so that the UIDs match the
// activities of whichever data file a crash leaves. WriteIdentityFile after the data file
// leaves only the lines of what it holds. Nothing when written or not needed.
std::optional<ReplaceFailure> WriteIdentityFileAhead(const DataFile& data);

}  // namespace ov
