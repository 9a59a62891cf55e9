/*
 * Manages activity titles and the freeing of activities, and finds entries by their activity. A
 * record and its title are separate global blocks, so a title is reached by locking the record for
 * its handle and then locking the title. Each helper here unlocks what it locked before it
 * returns, and callers get copies or handles, not addresses.
 */
#include "store/utilacts.h"

#include <cstring>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/text.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/identity.h"
#include "store/records.h"
#include "store/state.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kUtilacts;

// The stored title's length, never beyond the block.
std::size_t StoredLength(const std::uint8_t* bytes, Handle title) {
    return strnlen(reinterpret_cast<const char*>(bytes), GlobalSize(title));
}

// The caller passes the check number, so an internal error tells which use of a title failed.
std::uint8_t* LockTitle(Handle title, int noAddressCheck) {
    std::uint8_t* bytes = GlobalLock(title);
    if (bytes == nullptr) InternalError(kModule, noAddressCheck);
    return bytes;
}

void UnlockTitle(Handle title, int stillLockedCheck) {
    // A result other than 0 means the block is still locked, so a title must not already be locked
    // when these helpers are called.
    if (GlobalUnlock(title) != 0) InternalError(kModule, stillLockedCheck);
}

}  // namespace

// With title 0 a new block is made; otherwise the existing title is rewritten. Returns the title's
// handle, or 0 when memory ran out.
Handle AssignName(Handle title, std::string_view text, Status& status) {
    const auto length = static_cast<std::uint32_t>(text.size());
    const bool fresh = title == 0;
    if (fresh) {
        title = AllocGlobalOrReport(status, length + 1, "Unable to assign activity name");
        if (title == 0) return 0;
    }
    std::uint8_t* bytes = LockTitle(title, 326);
    // A new block has the size of its title already.
    if (!fresh && (length < StoredLength(bytes, title) || GlobalSize(title) < length + 1)) {
        UnlockTitle(title, 335);
        if (ReallocGlobal(status, title, length + 1, 0) == 0) {
            ShowNoMemory("Unable to change activity name");
            return 0;
        }
        // Reallocation can move the block, so the earlier address must not be used again.
        bytes = LockTitle(title, 341);
    }
    std::memcpy(bytes, text.data(), length);
    // A string_view need not end in a zero, so it is written separately.
    bytes[length] = 0;
    UnlockTitle(title, 345);
    return title;
}

std::string ReadName(Handle title) {
    if (title == 0) return {};
    const std::uint8_t* bytes = LockTitle(title, 275);
    std::string name(reinterpret_cast<const char*>(bytes), StoredLength(bytes, title));
    UnlockTitle(title, 280);
    return name;
}

// Compares under the lock without copying the title; handle 0 counts as an empty title.
int CompareNameWith(Handle title, std::string_view text) {
    if (title == 0) return CompareNoCase({}, text);
    const std::uint8_t* bytes = LockTitle(title, 275);
    int order =
        CompareNoCase({reinterpret_cast<const char*>(bytes), StoredLength(bytes, title)}, text);
    UnlockTitle(title, 280);
    return order;
}

std::string ActivityName(Handle activity) {
    Handle title = NameHandle(LockRecord(activity));
    UnlockRecord(activity);
    return ReadName(title);
}

void FreeActivity(Handle activity) {
    std::uint8_t* record = LockRecord(activity);
    if (record == nullptr) InternalError(kModule, 243);
    if (FreeGlobal(NameHandle(record)) == 0) InternalError(kModule, 245);
    UnlockRecord(activity);
    if (FreeGlobal(activity) == 0) InternalError(kModule, 251);
    --ActivityCount;
    // The record is already freed, so the handle serves these two calls as a key only and must not
    // be locked.
    RemoveFromActivityList(activity);
    ForgetIdentity(activity);
}

// For an activity that never reached the activity list: the list, ActivityCount and the identities
// are left alone.
void FreeUnlistedActivity(Handle activity) {
    Handle title = NameHandle(LockRecord(activity));
    UnlockRecord(activity);
    if (title != 0) FreeGlobal(title);
    FreeGlobal(activity);
}

// Gives the activity itself for a task, the referenced task for an exception, and 0 for an
// ordinary activity.
Handle TaskOfEntry(LocalRef entry) {
    Handle activity = EntryActivity(entry);
    const std::uint8_t* record = LockRecord(activity);
    std::uint8_t flags = Flags(record);
    Handle taskRef = TaskRef(record);
    UnlockRecord(activity);
    if ((flags & Task) != 0) return activity;
    if ((flags & Exception) != 0) return taskRef;
    return 0;
}

LocalRef FindEntryOfActivity(Handle activity, LocalRef entryChainHead) {
    if (entryChainHead == 0) return 0;
    // Starts after the head, whose item is the term and not an activity.
    for (LocalRef entry = LinkNext(entryChainHead); entry != 0; entry = LinkNext(entry)) {
        if (EntryActivity(entry) == activity) return entry;
    }
    return 0;
}

// Terms are searched in day order, so a task with several occurrences yields its earliest one.
LocalRef FindEntryAnywhere(Handle activity) {
    if (TermChain == 0) return 0;
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef entry = FindEntryOfActivity(activity, TermEntries(LinkItem(link)));
        if (entry != 0) return entry;
    }
    return 0;
}

}  // namespace ov
