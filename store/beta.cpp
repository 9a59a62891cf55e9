/*
 * Keeps the task chain in title order and finds the recurrence rule behind a task or an exception.
 * TaskRef has two meanings here: in a task's record it is the rule, in an exception's record it is
 * the task, so the flags decide how it is followed. A new link gets its item before it is
 * inserted, because its place is worked out from the title reached through that item. Removal
 * frees the link, the exception chain and the rule, but not the task's own record.
 */
#include "store/beta.h"

#include <vector>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kBeta;

// A field of the task's rule; 0 when the activity is not a task.
template <typename Field>
DayNumber TaskRuleDay(Handle task, Field field) {
    const std::uint8_t* record = LockRecord(task);
    if ((Flags(record) & Task) == 0) {
        UnlockRecord(task);
        return 0;
    }
    const Handle rule = TaskRef(record);
    const DayNumber day = field(LockRule(rule));
    UnlockRule(rule);
    UnlockRecord(task);
    return day;
}

}  // namespace

Handle RuleOf(const std::uint8_t* lockedActivity) {
    const std::uint8_t flags = Flags(lockedActivity);
    if ((flags & Task) != 0) return TaskRef(lockedActivity);
    if ((flags & Exception) == 0) return 0;
    const Handle task = TaskRef(lockedActivity);
    // An exception needs a second hop, from activity to task to rule. The task is locked just long
    // enough to read the reference, so the caller gets an unlocked handle and must lock the rule
    // itself.
    const std::uint8_t* taskRecord = GlobalLock(task);
    if (taskRecord == nullptr) InternalError(kModule, 185);
    const Handle rule = TaskRef(taskRecord);
    if (GlobalUnlock(task) != 0) InternalError(kModule, 190);
    return rule;
}

DayNumber TaskFirstDay(Handle task) {
    return TaskRuleDay(task, RuleFirstDay);
}

DayNumber TaskLastDay(Handle task) {
    return TaskRuleDay(task, RuleLastDay);
}

int AddTask(Handle task, Status& status) {
    const LocalRef link = AllocLocalOrReport(status, kShortLink, "Couldn't add recurring activity");
    // Neither the count nor the chain has been touched yet, so a failed allocation leaves both as
    // they were.
    if (link == 0) return 0;
    SetLinkItem(link, task);
    SetTaskCount(static_cast<std::uint16_t>(TaskCount() + 1));
    InsertByTitle(TaskChain, link, kModule);
    return 1;
}

int AddTasks(std::span<const Handle> tasks, Status& status) {
    // Every link is made before the first is inserted. If memory runs out at the third of five
    // tasks, the two links made are freed and chain and count stay unchanged. An empty span
    // succeeds and adds nothing.
    std::vector<LocalRef> links;
    links.reserve(tasks.size());
    for (Handle task : tasks) {
        const LocalRef link =
            AllocLocalOrReport(status, kShortLink, "Couldn't add recurring activity");
        if (link == 0) {
            for (LocalRef made : links)
                FreeLocal(made);
            return 0;
        }
        SetLinkItem(link, task);
        links.push_back(link);
    }
    InsertAllByTitle(TaskChain, links, kModule);
    SetTaskCount(static_cast<std::uint16_t>(TaskCount() + tasks.size()));
    return 1;
}

LocalRef FindTaskLink(Handle task) {
    if (TaskChain == 0) return 0;
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link)) {
        if (LinkItem(link) == task) return link;
    }
    return 0;
}

void ResortTask(Handle task) {
    const LocalRef link = FindTaskLink(task);
    if (link == 0) InternalError(kModule, 100);
    // The same link is reused, so re-sorting needs no memory. A task renamed to a title already
    // listed lands after the tasks that have it.
    UnlinkLink(link);
    InsertByTitle(TaskChain, link, kModule);
}

int RemoveTask(Handle task) {
    const LocalRef link = FindTaskLink(task);
    if (link == 0) InternalError(kModule, 100);
    UnlinkLink(link);
    FreeLocal(link);
    SetTaskCount(static_cast<std::uint16_t>(TaskCount() - 1));
    const std::uint8_t* record = LockRecord(task);
    if (record == nullptr) InternalError(kModule, 108);
    const Handle rule = TaskRef(record);
    if (rule == 0 || (Flags(record) & Task) == 0) InternalError(kModule, 112);
    const std::uint8_t* ruleBytes = LockRule(rule);
    if (ruleBytes == nullptr) InternalError(kModule, 116);
    // The exception chain is reached through the rule, so it must go while the rule is still
    // readable.
    if (RuleExceptions(ruleBytes) != 0) FreeChainLinks(RuleExceptions(ruleBytes));
    UnlockRule(rule);
    // The task's record still holds this handle afterwards, so its rule must not be followed
    // again.
    if (FreeGlobal(rule) == 0) InternalError(kModule, 123);
    UnlockRecord(task);
    return 1;
}

}  // namespace ov
