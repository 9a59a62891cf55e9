/*
 * Writes the store as text by walking the task chain, the term chain and the activity list from
 * their heads, in chain order, so a changed order changes the text too. It relies on the chains
 * being whole and does not test them as CheckStore does.
 */
#include "tests/support/store_summary.h"

#include <sstream>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"

namespace ov::test {
namespace {

void DescribeActivity(std::ostringstream& out, Handle activity) {
    const std::uint8_t* a = LockRecord(activity);
    // Flags go out as an int because a std::uint8_t would print as a character, 65 as 'A'.
    out << "'" << ReadName(NameHandle(a)) << "' flags " << int{Flags(a)} << " begin "
        << PreferredBegin(a) << " for " << Duration(a) << " from " << Earliest(a) << " to "
        << LatestEnd(a) << " replacing " << ExceptionDay(a);
    UnlockRecord(activity);
}

// Both conditions must hold: a day with nothing but occurrences whose change count is 1 is still
// written.
bool Regenerable(LocalRef term) {
    return TermChangeCount(term) == 0 && OnlyOccurrences(term) == 1;
}

void DescribeExceptions(std::ostringstream& out, Handle task) {
    // The rule's handle is copied out of the task's record, so each lock ends before the next
    // begins, and no block is locked while the xentries are walked.
    const Handle rule = TaskRef(LockRecord(task));
    UnlockRecord(task);
    const LocalRef head = RuleExceptions(LockRule(rule));
    UnlockRule(rule);
    if (head == 0) return;
    for (LocalRef x = LinkNext(head); x != 0; x = LinkNext(x)) {
        out << "  xentry " << LinkItem(x);
        // An extra of 0 means the xentry names no entry, so there is no day to look up.
        if (LinkExtra(x) != 0) out << " on " << DayOfEntry(LinkExtra(x));
        out << "\n";
    }
}

}  // namespace

std::string StoreSummary() {
    std::ostringstream out;
    out << "defaults " << Duration(LocalBytes(Assumptions)) << " "
        << Earliest(LocalBytes(Assumptions)) << " " << LatestEnd(LocalBytes(Assumptions)) << "\n";
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link)) {
        out << "task ";
        DescribeActivity(out, LinkItem(link));
        out << "\n";
        DescribeExceptions(out, LinkItem(link));
    }
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        const LocalRef term = LinkItem(link);
        if (Regenerable(term)) continue;
        out << "day " << TermDay(term) << " changed " << TermChangeCount(term) << "\n";
        for (LocalRef e = LinkNext(TermEntries(term)); e != 0; e = LinkNext(e)) {
            out << "  " << EntryBegin(e) << " ";
            DescribeActivity(out, EntryActivity(e));
            out << "\n";
        }
    }
    for (LocalRef link = LinkNext(ActivityList()); link != 0; link = LinkNext(link))
        out << "list '" << ActivityName(LinkItem(link)) << "' " << LinkExtra(link) << "\n";
    out << "activities " << ActivityCount << "\n";
    return out.str();
}

}  // namespace ov::test
