#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "datafile/datafile.h"
#include "foundation/atomicfile.h"
#include "foundation/types.h"

// TIMEDATA.SYN, beside the data file: what the last sync left on both sides of each object,
// so that the next one tells a change on one side from the same object unchanged, and a
// deletion from an object never seen. Written by the safe replacement; a file that is missing,
// damaged or kept for another calendar folder is no state at all: the next sync then deletes
// nothing and takes each object that differs from the newer side.
namespace ov {

struct SyncEntry {
    std::string file;                    // its file's name in the folder
    std::uint64_t fileHash = 0;          // of the file's content; 0 while there is none
    std::uint64_t storeFingerprint = 0;  // of the store's activities of it; 0 when it has none
    DayNumber day = 0;                   // the day of a one-time object (its last)
    bool completed = false;              // a one-time object, completed: archived when it goes
    bool archived = false;               // archived: the store has it no more, the file stays
};

struct SyncState {
    std::string folder;
    std::map<std::string, SyncEntry> entries;  // by UID
};

std::string SyncStatePath(const DataFile& data);

// The state kept for `folder`; empty when there is none for it.
SyncState ReadSyncState(const DataFile& data, const std::string& folder);
std::optional<ReplaceFailure> WriteSyncState(const DataFile& data, const SyncState& state);

}  // namespace ov
