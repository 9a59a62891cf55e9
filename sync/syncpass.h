#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafile/datafile.h"

// One sync of the store with the calendar folder: what changed in the folder since the last
// sync goes into the store, what changed in the store goes into the folder, and a change on
// both sides is a conflict. The command that carries the folder to the server runs before and
// after it (the caller's).
//
// An object changed on both sides goes the way of its later revision (LAST-MODIFIED; a tie
// goes to the folder's, which other calendars show already); the other version is kept in the
// folder's "conflicts" folder. An object deleted on one side and changed on the other stays,
// changed. The store deletes an object from the folder only when the user deleted it: a
// completed event of a past day that leaves the store was archived, and its file stays.
namespace ov {

struct SyncCounts {
    int fromServer = 0;  // objects of the folder that went into the store (new, changed, gone)
    int toServer = 0;    // objects of the store written to the folder, or removed from it
    int conflicts = 0;   // objects changed on both sides (counted here only)
};

struct SyncOutcome {
    SyncCounts counts;
    bool storeChanged = false;
    std::vector<std::string> notes;      // files and objects left alone, and why
    std::optional<std::string> failure;  // why the sync stopped before its end
};

struct SyncRequest {
    std::string folder;
    const DataFile* data = nullptr;  // where the sync's state lies beside
    std::int64_t now = 0;            // seconds since 1970
    // Saves the store (`storeChanged`: it took what came from the folder; else only new UIDs
    // were made, and only TIMEDATA.UID is written) before anything is written to the folder;
    // false when it could not: the sync then stops, and the next one takes it again.
    std::function<bool(bool storeChanged)> save;
};

// Interrupted anywhere (the process killed), a sync loses nothing, and the next one completes
// it: each object of the store and of the folder holds its revision, and one of the same
// revision on both sides is the same.
SyncOutcome SyncFolder(const SyncRequest& request);

// "3 from the server, 1 to it, 0 conflicts".
std::string CountsText(const SyncCounts& counts);

}  // namespace ov
