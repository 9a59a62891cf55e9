/*
 * Sets up, fills and clears the store's program-wide state, and reads or writes header fields as
 * words at fixed offsets. SetDefaultAssumptions writes into the record that InitialiseStore
 * allocates, so it must run after that call has succeeded.
 */
#include "store/state.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/record.h"
#include "store/actchain.h"
#include "store/identity.h"
#include "store/records.h"
#include "store/term.h"

namespace ov {
namespace {

// Gives back what a failed start-up made, so the store is as before.
void ForgetChains() {
    for (LocalRef* head : {&TermChain, &TaskChain, &detail::activityListHead}) {
        if (*head != 0) FreeChainLinks(*head);
        *head = 0;
    }
    FreeLocal(Assumptions);
    Assumptions = 0;
}

}  // namespace

std::uint16_t TaskCount() {
    return ReadWord(DataHeader.data(), kTaskCountOffset);
}
void SetTaskCount(std::uint16_t count) {
    WriteWord(DataHeader.data(), kTaskCountOffset, count);
}
DayNumber HeaderFirstSaveDay() {
    return ReadWord(DataHeader.data(), kFirstSaveDayOffset);
}
DayNumber HeaderLastSaveDay() {
    return ReadWord(DataHeader.data(), kLastSaveDayOffset);
}
MinuteOfDay HeaderLastSaveMinute() {
    return static_cast<MinuteOfDay>(ReadWord(DataHeader.data(), kLastSaveMinuteOffset));
}

int InitialiseStore(Status& status) {
    Assumptions = AllocLocalOrReport(status, kActivitySize, "Couldn't allocate assumptions");
    if (Assumptions == 0) return 0;
    for (LocalRef* head : {&TermChain, &TaskChain, &detail::activityListHead}) {
        *head = CreateChain(status);
        // ForgetChains skips heads that are 0, so a failure at the second chain frees the first
        // chain and the assumptions record.
        if (*head == 0) {
            ForgetChains();
            return 0;
        }
    }
    return 1;
}

void SetDefaultAssumptions() {
    std::uint8_t* defaults = LocalBytes(Assumptions);
    SetDuration(defaults, 10);
    // Stored times run one above the minutes since midnight: 7:00 is 7 * 60 + 1 = 421 and 23:00 is
    // 23 * 60 + 1 = 1381.
    SetEarliest(defaults, 421);
    SetLatestEnd(defaults, 1381);
}

void ResetStore() {
    // The references are only zeroed here, since ResetHeaps releases the blocks behind them.
    TermChain = 0;
    TaskChain = 0;
    detail::activityListHead = 0;
    ForgetUnorderedActivities();
    ClearIdentities();
    Assumptions = 0;
    ActivityCount = 0;
    DataHeader.fill(0);
    ResetTermIndex();
    ResetHeaps();
}

}  // namespace ov
