#include "store/actchain.h"

#include <string>
#include <string_view>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/ui.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"

namespace ov {
namespace {

// The checks of the record locks belong to the chain's owner: the activity list or the task
// chain.
struct LockChecks {
    int newRecord;
    int listedRecord;
};

LockChecks ChecksOf(std::string_view module) {
    if (module == "beta") return {40, 61};
    return {88, 106};
}

Handle TitleOf(Handle activity, std::string_view module, int noAddressCheck) {
    const std::uint8_t* record = LockRecord(activity);
    if (record == nullptr) InternalError(module, noAddressCheck);
    Handle title = NameHandle(record);
    UnlockRecord(activity);
    return title;
}

}  // namespace

void InsertByTitle(LocalRef head, LocalRef link, std::string_view module) {
    const LockChecks checks = ChecksOf(module);
    const std::string title = ReadName(TitleOf(LinkItem(link), module, checks.newRecord));
    LocalRef listed = LinkNext(head);
    if (listed == 0) {
        InsertLinkAfter(link, head);
        return;
    }
    for (;;) {
        if (LocalBytes(listed) == nullptr) InternalError(modules::kActchain, 125);
        Handle listedTitle = TitleOf(LinkItem(listed), module, checks.listedRecord);
        if (CompareNameWith(listedTitle, title) > 0) {
            InsertLinkAfter(link, LinkPrevious(listed));
            return;
        }
        if (LinkNext(listed) == 0) {
            InsertLinkAfter(link, listed);
            return;
        }
        listed = LinkNext(listed);
    }
}

int AddToActivityList(Handle activity, DayNumber daySlot, Status& status) {
    LocalRef link = AllocLocal(status, kLongLink);
    if (link == 0) {
        ShowNoMemory("Couldn't add new activity to list");
        return 0;
    }
    SetLinkItem(link, activity);
    SetLinkExtra(link, daySlot);
    InsertByTitle(ActivityList, link, modules::kActchain);
    ++ActivityCount;
    return 1;
}

LocalRef FindInActivityList(Handle activity) {
    if (ActivityList == 0) return 0;
    for (LocalRef link = LinkNext(ActivityList); link != 0; link = LinkNext(link)) {
        if (LinkItem(link) == activity) return link;
    }
    return 0;
}

void ResortActivity(Handle activity, DayNumber daySlot) {
    LocalRef link = FindInActivityList(activity);
    UnlinkLink(link);
    SetLinkExtra(link, daySlot);
    InsertByTitle(ActivityList, link, modules::kActchain);
}

int RemoveFromActivityList(Handle activity) {
    LocalRef link = FindInActivityList(activity);
    if (link == 0) return 0;
    UnlinkLink(link);
    Views().ActivityListLinkRemoved(link);
    FreeLocal(link);
    return 1;
}

}  // namespace ov
