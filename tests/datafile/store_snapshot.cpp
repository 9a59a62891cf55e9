/*
 * Turns the global store into text that can be compared between two loads of the same data.
 * Handles and links may differ from load to load, so records are copied, those fields are blanked,
 * and labels built from position or day take their place. Along the way, expectations check that
 * back references and stored counts agree with the chains.
 */
#include "tests/datafile/store_snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"

namespace ov::test {
namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char pair[4];
    for (std::size_t i = 0; i < count; ++i) {
        // Two digits and the terminating null fit into pair; the value 255 becomes "ff".
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// Labels and text build up during a run, so one object serves for one description.
class Describer {
  public:
    std::string Run() {
        // Tasks are named first because exceptions and term entries refer to them by label. The
        // activity list comes last, since the pass over the terms creates the labels for the
        // remaining activities.
        NameTasks();
        out_ << "header " << Hex(DataHeader.data(), DataHeader.size()) << "\n";
        out_ << "assumptions " << Hex(LocalBytes(Assumptions), kActivitySize) << "\n";
        out_ << "tasks " << TaskCount() << " activities " << ActivityCount << "\n";
        for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
            DescribeTask(LinkItem(link));
        for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link))
            DescribeTerm(LinkItem(link));
        for (LocalRef link = LinkNext(ActivityList()); link != 0; link = LinkNext(link))
            out_ << "list " << Label(LinkItem(link)) << " " << LinkExtra(link) << "\n";
        return out_.str();
    }

  private:
    void NameTasks() {
        int n = 0;
        // Numbering follows the chain, giving T1, T2 and so on, so a changed order of tasks
        // changes the text.
        for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
            labels_[LinkItem(link)] = "T" + std::to_string(++n);
    }

    std::string Label(Handle activity) {
        auto found = labels_.find(activity);
        // The question mark exposes an activity that was reached without being a task or an entry
        // of a term described so far.
        return found != labels_.end() ? found->second : "?" + ActivityName(activity);
    }

    // The record without its handles: title text instead of the name, labels for references.
    std::string Activity(Handle activity) {
        std::uint8_t bytes[kActivitySize];
        // Working on a copy lets the handles be cleared below without damaging the store.
        std::memcpy(bytes, GlobalLock(activity), kActivitySize);
        GlobalUnlock(activity);
        // Only in an exception does this field name a task. In a task it is the rule, which
        // DescribeTask prints separately.
        std::string refers = (Flags(bytes) & Exception) != 0 ? Label(TaskRef(bytes)) : "";
        std::string title = ReadName(NameHandle(bytes));
        SetNameHandle(bytes, 0);
        SetTaskRef(bytes, 0);
        return "'" + title + "' " + Hex(bytes, kActivitySize) + " " + refers;
    }

    void DescribeTask(Handle task) {
        out_ << Label(task) << " " << Activity(task) << "\n";
        std::uint8_t* record = GlobalLock(task);
        Handle rule = TaskRef(record);
        GlobalUnlock(task);
        std::uint8_t bytes[kRuleSize];
        std::memcpy(bytes, GlobalLock(rule), kRuleSize);
        GlobalUnlock(rule);
        // The head must be read before the copy is altered. The text keeps only whether a chain
        // exists, as 1 or 0, because the link value itself carries no meaning across loads.
        LocalRef head = RuleExceptions(bytes);
        SetRuleTaskId(bytes, 0);
        SetRuleExceptions(bytes, head != 0 ? 1 : 0);
        out_ << "  rule " << Hex(bytes, kRuleSize) << "\n";
        if (head == 0) return;
        unsigned count = 0;
        for (LocalRef x = LinkNext(head); x != 0; x = LinkNext(x), ++count) {
            out_ << "  xentry " << LinkItem(x);
            if (LocalRef entry = LinkExtra(x)) {
                Handle exception = EntryActivity(entry);
                std::uint8_t* e = GlobalLock(exception);
                // Both directions must agree: the exception reached through the rule names this
                // task, and its day equals the one stored in the link.
                EXPECT_EQ(TaskRef(e), task);
                EXPECT_EQ(ExceptionDay(e), LinkItem(x));
                GlobalUnlock(exception);
                out_ << " changed";
            }
            out_ << "\n";
        }
        EXPECT_EQ(count, RuleExceptionCount(bytes));
    }

    void DescribeTerm(LocalRef term) {
        std::uint8_t bytes[kTermSize];
        std::memcpy(bytes, LocalBytes(term), kTermSize);
        // The head of the entry chain and the term's own link must both lead back to this term.
        EXPECT_EQ(LinkItem(TermEntries(term)), term);
        EXPECT_EQ(LinkItem(TermOwnLink(term)), term);
        // These three words are blanked in the copy so that their values play no part in the
        // comparison.
        for (std::size_t offset : {2, 4, 14})
            WriteWord(bytes, offset, 0);
        out_ << "term " << Hex(bytes, kTermSize) << "\n";
        unsigned count = 0;
        int index = 0;
        for (LocalRef e = LinkNext(TermEntries(term)); e != 0; e = LinkNext(e), ++count) {
            Handle activity = EntryActivity(e);
            out_ << "  entry " << EntryBegin(e) << " ";
            // Tasks were described in full earlier, so the label is enough. The loop still counts
            // them but index does not: after a task, the first other entry of day 800 becomes
            // D800#1.
            if ((ActivityFlags(activity) & Task) != 0) {
                out_ << Label(activity) << "\n";
                continue;
            }
            labels_[activity] = "D" + std::to_string(TermDay(term)) + "#" + std::to_string(++index);
            out_ << Label(activity) << " " << Activity(activity) << "\n";
        }
        EXPECT_EQ(count, TermEntryCount(term));
    }

    std::ostringstream out_;
    std::map<Handle, std::string> labels_;
};

}  // namespace

std::string DescribeStore() {
    return Describer().Run();
}

}  // namespace ov::test
