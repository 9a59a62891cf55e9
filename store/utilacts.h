#pragma once

#include <string>
#include <string_view>

#include "foundation/types.h"
#include "foundation/util.h"
#include "store/records.h"

// Activity records and their titles.
namespace ov {

// Buffers that receive titles hold 82 bytes.
inline constexpr std::size_t kTitleBuffer = 82;

Handle AssignName(Handle title, std::string_view text, Status& status);
std::string ReadName(Handle title);
// CompareNoCase of the stored title with the text, without copying the title out.
int CompareNameWith(Handle title, std::string_view text);
// The title of an activity record (lock, read, unlock).
std::string ActivityName(Handle activity);
inline std::uint8_t ActivityFlags(Handle activity) {
    std::uint8_t flags = Flags(LockRecord(activity));
    UnlockRecord(activity);
    return flags;
}
void FreeActivity(Handle activity);
// Frees the title and the record of an activity that never reached the activity list.
void FreeUnlistedActivity(Handle activity);
Handle TaskOfEntry(LocalRef entry);
LocalRef FindEntryOfActivity(Handle activity, LocalRef entryChainHead);
LocalRef FindEntryAnywhere(Handle activity);

}  // namespace ov
