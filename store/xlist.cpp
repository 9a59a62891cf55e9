/*
 * Keeps each task's list of days that depart from its rule, a sorted chain hanging off the
 * recurrence record together with a count. Adding and removing change the chain and the count as a
 * pair, with LockedTask holding the task and its rule for the length of a scope. The day is the
 * key: adding a day twice, or removing or updating one that is absent, is an internal error. A
 * lookup locks only long enough to read the head and then walks the chain unlocked.
 */
#include "store/xlist.h"

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/records.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kXlist;

// A task's activity record and recurrence record, locked together for one read or change.
class LockedTask {
  public:
    LockedTask(Handle task, int activityCheck, int ruleCheck) : task_(task) {
        const std::uint8_t* activity = LockRecord(task);
        if (activity == nullptr) InternalError(kModule, activityCheck);
        // In a task's record this field holds the recurrence record, not another task.
        rule_ = TaskRef(activity);
        bytes_ = LockRule(rule_);
        if (bytes_ == nullptr) InternalError(kModule, ruleCheck);
    }
    ~LockedTask() {
        UnlockRule(rule_);
        UnlockRecord(task_);
    }
    LockedTask(const LockedTask&) = delete;
    LockedTask& operator=(const LockedTask&) = delete;

    std::uint8_t* rule() { return bytes_; }

  private:
    Handle task_;
    Handle rule_ = 0;
    std::uint8_t* bytes_ = nullptr;
};

// A lookup has no checks of its own; a record without an address is reported as the add does.
LocalRef ExceptionHead(Handle task) {
    LockedTask locked(task, 88, 92);
    return RuleExceptions(locked.rule());
}

// The last link whose day is not greater than `day`, or the head.
LocalRef PlaceForDay(LocalRef head, DayNumber day) {
    // With days 10, 12 and 15 on the chain, day 13 stops at 12 and so goes in before 15; an empty
    // chain gives the head.
    LocalRef place = head;
    while (LinkNext(place) != 0 && LinkItem(LinkNext(place)) <= day)
        place = LinkNext(place);
    return place;
}

}  // namespace

int AddException(Handle task, DayNumber day, LocalRef entry, Status& status) {
    if (FindException(task, day) != 0) InternalError(kModule, 84);
    LockedTask locked(task, 88, 92);
    LocalRef head = RuleExceptions(locked.rule());
    const bool newList = head == 0;
    if (newList) {
        head = CreateChain(status);
        if (head == 0) {
            ShowNoMemory("Couldn't add exceptions");
            return 0;
        }
    }
    const LocalRef link = AllocLocal(status, kLongLink);
    if (link == 0) {
        // The list stays as it was: a head made just now goes again.
        if (newList) FreeLocal(head);
        ShowNoMemory("Couldn't add new exception");
        return 0;
    }
    // The rule gets the new head only now that both allocations have succeeded, so a failure
    // leaves no empty list on the task.
    if (newList) SetRuleExceptions(locked.rule(), head);
    SetLinkItem(link, day);
    SetLinkExtra(link, entry);
    InsertLinkAfter(link, PlaceForDay(head, day));
    ValidateExceptionListOrder(head);
    SetRuleExceptionCount(locked.rule(),
                          static_cast<std::uint16_t>(RuleExceptionCount(locked.rule()) + 1));
    return 1;
}

// Day 0 asks for the first xentry, whatever its day. For other days the ascending order lets the
// walk stop at the first day not below the one sought.
LocalRef FindException(Handle task, DayNumber day) {
    const LocalRef head = ExceptionHead(task);
    if (head == 0) return 0;
    LocalRef xentry = LinkNext(head);
    if (day == 0) return xentry;
    while (xentry != 0 && LinkItem(xentry) < day)
        xentry = LinkNext(xentry);
    return xentry != 0 && LinkItem(xentry) == day ? xentry : 0;
}

// An entry of 0 turns a changed day into a cancelled one.
LocalRef SetExceptionEntry(Handle task, DayNumber day, LocalRef entry) {
    const LocalRef xentry = FindException(task, day);
    if (xentry == 0) InternalError(kModule, 200);
    SetLinkExtra(xentry, entry);
    return xentry;
}

// The head stays on the rule even when the last xentry goes, so a later add finds it there and
// makes no new chain.
int RemoveException(Handle task, DayNumber day) {
    const LocalRef xentry = FindException(task, day);
    if (xentry == 0) InternalError(kModule, 154);
    UnlinkLink(xentry);
    FreeLocal(xentry);
    LockedTask locked(task, 142, 146);
    SetRuleExceptionCount(locked.rule(),
                          static_cast<std::uint16_t>(RuleExceptionCount(locked.rule()) - 1));
    return 1;
}

int PurgePastCancellations(Handle task) {
    const LocalRef head = ExceptionHead(task);
    if (head == 0) return 1;
    LocalRef xentry = LinkNext(head);
    while (xentry != 0) {
        // Read before the removal, which frees the link that leads to it.
        const LocalRef following = LinkNext(xentry);
        // A past day whose xentry still has an entry is a changed occurrence, not a cancellation,
        // and stays.
        if (LinkItem(xentry) < Today && LinkExtra(xentry) == 0) {
            RemoveException(task, LinkItem(xentry));
        }
        xentry = following;
    }
    return 1;
}

int PurgeAllPastCancellations(LocalRef taskChainHead) {
    for (LocalRef link = LinkNext(taskChainHead); link != 0; link = LinkNext(link)) {
        PurgePastCancellations(LinkItem(link));
    }
    return 1;
}

int ValidateExceptionListOrder(LocalRef head) {
    if (head == 0) return 1;
    // Starting from 0 means that a stored day of 0 is rejected as well.
    DayNumber previous = 0;
    for (LocalRef xentry = LinkNext(head); xentry != 0; xentry = LinkNext(xentry)) {
        if (LinkItem(xentry) <= previous) InternalError(kModule, 27);
        previous = LinkItem(xentry);
    }
    return 1;
}

}  // namespace ov
