/*
 * Switches flag bits in the activity record behind an entry, a record that a recurring task's
 * occurrences share. The toggle reads the current bits and picks clearing or setting; setting may
 * first split one occurrence off, and clearing may merge it back.
 */
#include "engine/eventflag.h"

#include <cstdlib>

#include "foundation/util.h"
#include "store/records.h"
#include "store/task.h"
#include "store/utilacts.h"

namespace ov {
namespace {

// Flags that concern a single day; written to the task's shared record they would apply to its
// other occurrences too.
constexpr std::uint8_t kOwnFlags = Completed | FixedTime;

void ClearFlags(LocalRef entry, std::uint8_t bits) {
    const Handle activity = EntryActivity(entry);
    std::uint8_t* record = LockRecord(activity);
    const std::uint8_t flags = static_cast<std::uint8_t>(Flags(record) & ~bits);
    SetFlags(record, flags);
    UnlockRecord(activity);
    // The comparison with the task must see the cleared bits, so it follows the write.
    if ((flags & Exception) != 0 && (bits & kOwnFlags) != 0 && ExceptionMatchesTask(entry))
        RevertException(entry);
}

// A fixed event stays where it is now: its begin becomes the fixed one.
int SetEventFlags(LocalRef entry, std::uint8_t bits, Status& status) {
    if ((ActivityFlags(EntryActivity(entry)) & Task) != 0 && (bits & kOwnFlags) != 0 &&
        ConvertToException(entry, status) == 0)
        return 0;
    const MinuteOfDay begin = static_cast<MinuteOfDay>(std::abs(EntryBegin(entry)));
    SetEntryBegin(entry, begin);
    // Looked up only after the conversion, which gives the entry an activity of its own.
    const Handle activity = EntryActivity(entry);
    std::uint8_t* record = LockRecord(activity);
    SetFlags(record, static_cast<std::uint8_t>(Flags(record) | bits));
    if ((bits & FixedTime) != 0) SetPreferredBegin(record, begin);
    UnlockRecord(activity);
    return 1;
}

}  // namespace

int ToggleEventFlag(LocalRef entry, std::uint8_t bits, Status& status) {
    if (entry == 0) return 0;
    // One set bit is enough to clear: given Completed | FixedTime with only Completed set, both
    // end up off.
    if ((ActivityFlags(EntryActivity(entry)) & bits) != 0) {
        ClearFlags(entry, bits);
        return 1;
    }
    return SetEventFlags(entry, bits, status);
}

}  // namespace ov
