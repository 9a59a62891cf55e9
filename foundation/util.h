#pragma once

#include <cstdint>
#include <string>

#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/types.h"

// Locking activity and recurrence records, with the checks that catch nested or stray locks.
namespace ov {

namespace detail {
inline std::uint8_t* LockRecordChecked(Handle record) {
    if (record == 0) InternalError(modules::kUtil, 116);
    if (GlobalLockCount(record) != 0) InternalError(modules::kUtil, 125);
    return GlobalLock(record);
}
inline void UnlockRecordChecked(Handle record) {
    if (record == 0) InternalError(modules::kUtil, 249);
    if (GlobalUnlock(record) != 0) InternalError(modules::kUtil, 251);
}
}  // namespace detail

// The bytes of an activity record; the block must not be locked already.
std::uint8_t* LockRecord(Handle record);
int UnlockRecord(Handle record);
// Calls read(bytes) between the record's lock and unlock, with their checks, all inline: the
// retime reads every record of a day at every placement. False, with nothing locked, when
// the handle names no block.
template <typename Read>
bool ReadRecord(Handle record, Read read) {
    const std::uint8_t* bytes = detail::LockRecordChecked(record);
    if (bytes == nullptr) return false;
    read(bytes);
    detail::UnlockRecordChecked(record);
    return true;
}
// The bytes of a recurrence record.
std::uint8_t* LockRule(Handle rule);
int UnlockRule(Handle rule);

// Cuts the path just after its last directory separator and returns 1; 0 when it has none.
int DirectoryOfPath(std::string& path);

}  // namespace ov
