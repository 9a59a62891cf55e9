#pragma once

#include <cstdint>
#include <string>

#include "foundation/types.h"

// Locking activity and recurrence records, with the checks that catch nested or stray locks.
namespace ov {

// The bytes of an activity record; the block must not be locked already.
std::uint8_t* LockRecord(Handle record);
int UnlockRecord(Handle record);
// The bytes of a recurrence record.
std::uint8_t* LockRule(Handle rule);
int UnlockRule(Handle rule);

// Cuts the path just after its last directory separator and returns 1; 0 when it has none.
int DirectoryOfPath(std::string& path);

}  // namespace ov
