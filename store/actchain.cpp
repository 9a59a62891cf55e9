#include "store/actchain.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

std::vector<LocalRef> unordered;

// One title folded to upper case, as a place in the text of all of them: ordering the folded
// titles bytewise is the order of CompareNoCase (titles hold no zero bytes), at the cost of
// one folding per title instead of one per comparison.
struct FoldedTitle {
    std::uint32_t offset;
    std::uint16_t length;
    LocalRef link;
};

// A link of the list for the activity; 0 after the memory message when there is no room.
LocalRef NewListLink(Handle activity, DayNumber daySlot, Status& status) {
    const LocalRef link =
        AllocLocalOrReport(status, kLongLink, "Couldn't add new activity to list");
    if (link == 0) return 0;
    SetLinkItem(link, activity);
    SetLinkExtra(link, daySlot);
    return link;
}

void AppendFolded(std::string& text, Handle activity, std::string_view module, int check) {
    for (char c : ReadName(TitleOf(activity, module, check)))
        text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

}  // namespace

void InsertAllByTitle(LocalRef head, std::span<const LocalRef> links, std::string_view module) {
    const LockChecks checks = ChecksOf(module);
    std::string text;
    std::vector<FoldedTitle> titles;
    titles.reserve(links.size());
    for (LocalRef link : links) {
        const auto offset = static_cast<std::uint32_t>(text.size());
        AppendFolded(text, LinkItem(link), module, checks.newRecord);
        titles.push_back({offset, static_cast<std::uint16_t>(text.size() - offset), link});
    }
    const auto folded = [&text](const FoldedTitle& t) {
        return std::string_view(text).substr(t.offset, t.length);
    };
    std::stable_sort(titles.begin(), titles.end(),
                     [&](const auto& a, const auto& b) { return folded(a) < folded(b); });
    // One walk along the chain: each new link goes before the first listed one whose title is
    // greater, after those that compare equal and after the new ones of equal title before it.
    LocalRef previous = head;
    LocalRef listed = LinkNext(head);
    std::string listedTitle;
    if (listed != 0) AppendFolded(listedTitle, LinkItem(listed), module, checks.listedRecord);
    for (const FoldedTitle& title : titles) {
        while (listed != 0 && listedTitle <= folded(title)) {
            previous = listed;
            listed = LinkNext(listed);
            listedTitle.clear();
            if (listed != 0)
                AppendFolded(listedTitle, LinkItem(listed), module, checks.listedRecord);
        }
        InsertLinkAfter(title.link, previous);
        previous = title.link;
    }
}

LocalRef ActivityList() {
    if (!unordered.empty()) {
        InsertAllByTitle(detail::activityListHead, unordered, modules::kActchain);
        unordered.clear();
    }
    return detail::activityListHead;
}

int AddToActivityListUnordered(Handle activity, DayNumber daySlot, Status& status) {
    const LocalRef link = NewListLink(activity, daySlot, status);
    if (link == 0) return 0;
    unordered.push_back(link);
    ++ActivityCount;
    return 1;
}

void ForgetUnorderedActivities() {
    unordered.clear();
}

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
    const LocalRef link = NewListLink(activity, daySlot, status);
    if (link == 0) return 0;
    InsertByTitle(ActivityList(), link, modules::kActchain);
    ++ActivityCount;
    return 1;
}

LocalRef FindInActivityList(Handle activity) {
    const LocalRef head = ActivityList();
    if (head == 0) return 0;
    for (LocalRef link = LinkNext(head); link != 0; link = LinkNext(link)) {
        if (LinkItem(link) == activity) return link;
    }
    return 0;
}

void ResortActivity(Handle activity, DayNumber daySlot) {
    LocalRef link = FindInActivityList(activity);
    UnlinkLink(link);
    SetLinkExtra(link, daySlot);
    InsertByTitle(ActivityList(), link, modules::kActchain);
}

int RemoveFromActivityList(Handle activity) {
    // A record is freed before its link goes, so it has no title left to be put in order by:
    // a link still waiting for the order leaves from among the waiting ones.
    const auto waiting = std::find_if(unordered.begin(), unordered.end(),
                                      [activity](LocalRef l) { return LinkItem(l) == activity; });
    LocalRef link = waiting != unordered.end() ? *waiting : FindInActivityList(activity);
    if (link == 0) return 0;
    if (waiting != unordered.end()) {
        unordered.erase(waiting);
    } else {
        UnlinkLink(link);
    }
    Views().ActivityListLinkRemoved(link);
    FreeLocal(link);
    return 1;
}

}  // namespace ov
