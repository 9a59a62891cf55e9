/*
 * Checks the store's linked structures against each other and gathers a line of text for each
 * disagreement. The task chain is walked first, then the terms with their entries, then the
 * activity list and last the titles, because each walk fills maps that the later ones compare
 * with. Records are copied out of their global blocks before they are examined, so no lock
 * outlasts a read. Messages are collected as streams and moved to the result at the end of each
 * stage.
 */
#include "tests/support/store_check.h"

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/text.h"
#include "foundation/today.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/dayindex.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/xlist.h"

namespace ov::test {
namespace {

constexpr std::size_t kMaxWalk = 70000;  // more links than a heap can hold: a cycle

using ActivityBytes = std::array<std::uint8_t, kActivitySize>;
using RuleBytes = std::array<std::uint8_t, kRuleSize>;

// Holds the findings of one walk over the store. Its maps start empty and are never cleared, so an
// object serves for one Run.
class StoreChecker {
  public:
    explicit StoreChecker(Occurrences occurrences) : occurrences_(occurrences) {}

    std::vector<std::string> Run() {
        // Locks are looked at first, before the checker takes and releases its own.
        CheckLocks();
        const LocalRef activityList = detail::activityListHead;
        // With none of the three chains there is no store to check, and only the lock findings can
        // come back.
        if (TermChain == 0 && TaskChain == 0 && activityList == 0) return problems_;
        if (TermChain == 0 || TaskChain == 0 || activityList == 0) {
            Report() << "a global chain is missing";
            return problems_;
        }
        // The order matters: CheckTerms needs the tasks and xentries found here, CheckActivityList
        // needs the references counted by both, and CheckTitles needs the title handles gathered
        // by all three.
        CheckTasks();
        CheckTerms();
        CheckActivityList();
        CheckTitles();
        return problems_;
    }

  private:
    // Opens a new message and returns its stream. The reference holds only until the next Report
    // or Flush, so each message is written in one statement.
    std::ostringstream& Report() {
        pending_.emplace_back();
        return pending_.back();
    }

    // Turns the open messages into results, in the order they were reported; each stage ends with
    // it.
    void Flush() {
        for (auto& text : pending_)
            problems_.push_back(text.str());
        pending_.clear();
    }

    void CheckLocks() {
        for (Handle locked : LockedGlobalBlocks())
            Report() << "global block " << locked << " is locked";
        Flush();
    }

    // The element links of a chain, after checking its structure; empty when it is broken.
    std::vector<LocalRef> Elements(LocalRef head, const std::string& name) {
        // The head is only an anchor: it is checked but not returned, so the size of the result
        // can be compared with the stored count.
        std::vector<LocalRef> links;
        if (LocalBytes(head) == nullptr) {
            Report() << name << ": head " << head << " is not a live block";
            return {};
        }
        if (LinkPrevious(head) != 0) Report() << name << ": head has a previous link";
        // The current link was found live before the walk moved on to it, so reading its next link
        // is sound here.
        for (LocalRef link = head; LinkNext(link) != 0; link = LinkNext(link)) {
            const LocalRef next = LinkNext(link);
            // A dead link or a cycle ends the walk with an empty result, so a caller that expects,
            // say, 3 links then reports a wrong count too.
            if (LocalBytes(next) == nullptr || links.size() > kMaxWalk) {
                Report() << name << ": link after " << link << " is not a live block";
                return {};
            }
            // A wrong back link is reported, but the walk goes on, as it depends on the forward
            // links alone.
            if (LinkPrevious(next) != link)
                Report() << name << ": link " << next << " has a wrong previous";
            links.push_back(next);
        }
        if (ValidateChain(head) == 0) Report() << name << ": ValidateChain fails";
        return links;
    }

    // Returns a copy of the activity's record, or nothing when the block is dead or of another
    // size. On the way it notes the title handle for the order and title checks.
    std::optional<ActivityBytes> ReadActivity(Handle activity, const std::string& where) {
        const std::uint8_t* bytes = GlobalLock(activity);
        if (bytes == nullptr || GlobalSize(activity) != kActivitySize) {
            // Only a lock that succeeded is given back; a block of the wrong size was locked all
            // the same.
            if (bytes != nullptr) GlobalUnlock(activity);
            Report() << where << ": activity " << activity << " is not a live 27-byte block";
            return std::nullopt;
        }
        ActivityBytes copy;
        std::memcpy(copy.data(), bytes, kActivitySize);
        GlobalUnlock(activity);
        // An entry is either an occurrence of a task or an exception to one, so a record with both
        // flags is contradictory.
        if ((Flags(copy.data()) & Task) != 0 && (Flags(copy.data()) & Exception) != 0) {
            Report() << where << ": activity " << activity << " has both Task and Exception";
        }
        titles_[activity] = NameHandle(copy.data());
        return copy;
    }

    // The counterpart of ReadActivity for rules: the lock is paired in the same way, and the copy
    // stays usable after the unlock.
    std::optional<RuleBytes> ReadRule(Handle rule, const std::string& where) {
        const std::uint8_t* bytes = GlobalLock(rule);
        if (bytes == nullptr || GlobalSize(rule) != kRuleSize) {
            if (bytes != nullptr) GlobalUnlock(rule);
            Report() << where << ": rule " << rule << " is not a live 28-byte block";
            return std::nullopt;
        }
        RuleBytes copy;
        std::memcpy(copy.data(), bytes, kRuleSize);
        GlobalUnlock(rule);
        return copy;
    }

    // Returns the text of a title block, or nothing when the block cannot be locked or has no
    // terminator inside its size.
    std::optional<std::string> ReadTitle(Handle title) {
        const std::uint8_t* bytes = GlobalLock(title);
        if (bytes == nullptr) return std::nullopt;
        const std::size_t size = GlobalSize(title);
        const std::size_t length = strnlen(reinterpret_cast<const char*>(bytes), size);
        std::optional<std::string> text;
        // A length equal to the size means that no zero byte was found. Six bytes holding "Lunch"
        // and its zero give length 5 and pass; five bytes without the zero give 5 of 5 and fail.
        if (length < size) text.emplace(reinterpret_cast<const char*>(bytes), length);
        GlobalUnlock(title);
        return text;
    }

    // Uses the handle noted by ReadActivity, so the activity must have been read before. A title
    // that cannot be read compares as empty text here; CheckTitles is what reports it.
    std::string TitleOf(Handle activity) {
        auto title = ReadTitle(titles_[activity]);
        return title.value_or("");
    }

    // Compares neighbours only, which is enough for a sorted list. Titles that compare equal may
    // stand in either order, and a list of one or none passes.
    void CheckTitleOrder(const std::vector<LocalRef>& links, const std::string& name) {
        for (std::size_t i = 1; i < links.size(); ++i) {
            const std::string before = TitleOf(LinkItem(links[i - 1]));
            const std::string after = TitleOf(LinkItem(links[i]));
            if (CompareNoCase(before, after) > 0) {
                Report() << name << ": \"" << before << "\" before \"" << after << "\"";
            }
        }
    }

    void CheckTasks() {
        const auto links = Elements(TaskChain, "task chain");
        if (links.size() != TaskCount()) {
            Report() << "TaskCount " << TaskCount() << " but the task chain has " << links.size();
        }
        for (LocalRef link : links)
            CheckTask(LinkItem(link));
        // Runs after the loop, because CheckTask is what notes the title handles.
        CheckTitleOrder(links, "task chain");
        Flush();
    }

    // Checks a task's record, its rule and its exception list, and notes the task and its xentries
    // for the later stages.
    void CheckTask(Handle task) {
        const std::string where = "task " + std::to_string(task);
        if (!tasks_.insert(task).second) Report() << where << ": twice in the task chain";
        // Counted before the record is read, so that even an unreadable task is expected in the
        // activity list.
        referenced_[task] += 1;
        auto record = ReadActivity(task, where);
        if (!record) return;
        if ((Flags(record->data()) & Task) == 0) Report() << where << ": lacks the Task flag";
        if ((Flags(record->data()) & Completed) != 0) Report() << where << ": is completed";
        auto rule = ReadRule(TaskRef(record->data()), where);
        if (!rule) return;
        const LocalRef head = RuleExceptions(rule->data());
        // A rule without exceptions has no list at all, and its count must then be zero.
        if (head == 0) {
            if (RuleExceptionCount(rule->data()) != 0)
                Report() << where << ": exceptionCount without a list";
            return;
        }
        const auto xentries = Elements(head, where + " exception list");
        if (xentries.size() != RuleExceptionCount(rule->data())) {
            Report() << where << ": exceptionCount " << RuleExceptionCount(rule->data()) << " but "
                     << xentries.size() << " xentries";
        }
        DayNumber previous = 0;
        for (LocalRef xentry : xentries) {
            const DayNumber day = LinkItem(xentry);
            // Days must rise strictly, starting above 0: for 5, 9, 9 the second 9 is reported, as
            // 9 is not greater than 9.
            if (day <= previous)
                Report() << where << ": xentry day " << day << " after " << previous;
            previous = day;
            // Only an xentry that names an entry is noted, under that entry, for
            // CheckExceptionEntries to match.
            if (LinkExtra(xentry) != 0) xentries_[LinkExtra(xentry)] = {task, day};
        }
    }

    // Walks the terms in day order and checks each with its entries. The index and the exceptions
    // come after the loop, since they need all terms and entries seen.
    void CheckTerms() {
        const auto links = Elements(TermChain, "term chain");
        if (links.size() != TermCount()) Report() << "TermCount disagrees with the term chain";
        DayNumber previous = 0;
        for (LocalRef link : links) {
            const LocalRef term = LinkItem(link);
            if (LocalBytes(term) == nullptr || LocalSize(term) != kTermSize) {
                Report() << "term link " << link << " holds no 28-byte term";
                // A term that cannot be read is skipped, and the next one is compared with the
                // last readable day.
                continue;
            }
            const DayNumber day = TermDay(term);
            if (day == 0 || day <= previous)
                Report() << "term day " << day << " after " << previous;
            // Set even after a wrong day, so one misplaced term gives one message: for 100, 90, 95
            // only 90 is reported.
            previous = day;
            // The term and its link must name each other.
            if (TermOwnLink(term) != link)
                Report() << "term " << day << ": ownLink is not its link";
            if (HoldsNothingOfItsOwn(term) && !AwaitsPurge(term))
                Report() << "term " << day << " could be dropped, but no purge would look at it";
            CheckEntries(term, day);
        }
        CheckDayIndex(links);
        CheckExceptionEntries();
        Flush();
    }

    // The index names exactly the terms of the chain, each under its day.
    void CheckDayIndex(const std::vector<LocalRef>& links) {
        std::set<LocalRef> chained;
        for (LocalRef link : links) {
            const LocalRef term = LinkItem(link);
            chained.insert(term);
            // The links may still include a dead term, which CheckTerms has reported already; its
            // day must not be read.
            if (LocalBytes(term) != nullptr && IndexedTerm(TermDay(term)) != term)
                Report() << "term " << TermDay(term) << " is not found by its day";
        }
        // The opposite direction: an index slot left pointing at a term that is no longer chained
        // shows up only when every day is asked.
        for (unsigned day = 1; day <= kLastDay; ++day) {
            const LocalRef term = IndexedTerm(static_cast<DayNumber>(day));
            if (term != 0 && chained.count(term) == 0)
                Report() << "day " << day << " is indexed to a term outside the chain";
        }
    }

    // Checks the entries of one day against the term's counts and selection. It sorts them by
    // their flags into occurrences, which share the task's own record, and one-off or exception
    // activities, which belong to this entry alone.
    void CheckEntries(LocalRef term, DayNumber day) {
        const std::string where = "term " + std::to_string(day);
        const LocalRef head = TermEntries(term);
        const auto entries = Elements(head, where + " entries");
        // The head's item points back to the term that owns the entries; a dead head was reported
        // by Elements and is not read.
        if (LocalBytes(head) != nullptr && LinkItem(head) != term)
            Report() << where << ": entries head does not name the term";
        if (entries.size() != TermEntryCount(term)) {
            Report() << where << ": entryCount " << TermEntryCount(term) << " but "
                     << entries.size() << " entries";
        }
        unsigned occurrences = 0;
        std::set<Handle> tasksHere;  // a task occurs once a day at most, as the loader asks
        // Zero means that no entry is selected, which needs no match.
        bool selectedFound = TermSelectedEntry(term) == 0;
        for (LocalRef entry : entries) {
            // Tested before the record is read, so an entry with a broken activity still counts as
            // the selected one.
            selectedFound = selectedFound || entry == TermSelectedEntry(term);
            const Handle activity = EntryActivity(entry);
            auto record = ReadActivity(activity, where);
            if (!record) continue;
            const std::uint8_t flags = Flags(record->data());
            if ((flags & Task) != 0) {
                // Repeated occurrences are counted too, because the term's count is compared with
                // entries and not with distinct tasks.
                ++occurrences;
                if (!tasksHere.insert(activity).second)
                    Report() << where << ": two occurrences of task " << activity;
                // The rule is asked only for a task known from the task chain, and only from today
                // on; earlier days may differ from the present rule.
                if (tasks_.count(activity) == 0)
                    Report() << where << ": occurrence of task " << activity
                             << " not in the task chain";
                else if (day >= Today)
                    CheckOccurrenceDay(activity, day);
                // An occurrence adds no reference: the task chain already holds the task once, and
                // a task seen on five days would otherwise count six.
                continue;
            }
            referenced_[activity] += 1;
            entryDays_[activity] = day;
            // The record's copy is kept with the entry, so that CheckExceptionEntries need not
            // lock the activity again.
            if ((flags & Exception) != 0) exceptionEntries_[entry] = {activity, *record};
        }
        // This runs only for days that have a term; a day without one is not searched for missing
        // occurrences.
        if (day >= Today && occurrences_ == Occurrences::AllTheRulesGive)
            CheckEveryOccurrenceIsThere(day, tasksHere, where);
        if (!selectedFound) Report() << where << ": selectedEntry is not one of its entries";
        if (occurrences != TermOccurrenceCount(term)) {
            Report() << where << ": occurrenceCount " << TermOccurrenceCount(term) << " but "
                     << occurrences << " occurrences";
        }
    }

    // From today on the occurrences follow the rule: each is on a day the rule gives and the
    // exception list leaves to it, so that removing the task's occurrences finds it.
    void CheckOccurrenceDay(Handle task, DayNumber day) {
        if (OccursOn(task, day) == 0)
            Report() << "term " << day << ": occurrence of task " << task
                     << " on a day its rule does not give";
        if (FindException(task, day) != 0)
            Report() << "term " << day << ": occurrence of task " << task
                     << " on a day of its exception list";
    }

    // And the other way: a day from today on holds each occurrence its tasks' rules give there
    // and their exception lists leave to them, which removing a task's occurrences expects.
    void CheckEveryOccurrenceIsThere(DayNumber day, const std::set<Handle>& tasksHere,
                                     const std::string& where) {
        // The set was filled by CheckTasks, so it already holds the whole task chain as far as it
        // could be walked.
        for (Handle task : tasks_) {
            if (tasksHere.count(task) == 0 && OccursOn(task, day) && FindException(task, day) == 0)
                Report() << where << ": no occurrence of task " << task
                         << " on a day its rule gives";
        }
    }

    // Every exception entry and every xentry that names an entry must agree with each other.
    void CheckExceptionEntries() {
        // Both maps are keyed by the entry link. An exception of task 40 on day 200 passes only
        // when an xentry naming its entry was noted as (40, 200).
        for (const auto& [entry, exception] : exceptionEntries_) {
            const auto& [activity, record] = exception;
            const Handle task = TaskRef(record.data());
            const DayNumber day = ExceptionDay(record.data());
            auto found = xentries_.find(entry);
            if (found == xentries_.end() || found->second.first != task ||
                found->second.second != day) {
                Report() << "exception " << activity << " (task " << task << ", day " << day
                         << ") has no xentry of its task and day naming its entry";
            }
        }
        // The other direction catches an xentry whose entry is gone or holds something other than
        // an exception.
        for (const auto& [entry, owner] : xentries_) {
            if (exceptionEntries_.count(entry) == 0) {
                Report() << "xentry of task " << owner.first << " day " << owner.second
                         << " names an entry that holds no exception";
            }
        }
    }

    // Matches the activity list with what the tasks and entries hold: each activity listed once,
    // held once, and filed under the right day slot.
    void CheckActivityList() {
        const auto links = Elements(ActivityList(), "activity list");
        if (links.size() != ActivityCount) {
            Report() << "ActivityCount " << ActivityCount << " but the list has " << links.size();
        }
        std::map<Handle, unsigned> listed;
        for (LocalRef link : links) {
            const Handle activity = LinkItem(link);
            listed[activity] += 1;
            // A task belongs to no single day, so its link carries kTaskSlot where other
            // activities carry the day of their entry.
            if (tasks_.count(activity) != 0 && LinkExtra(link) != kTaskSlot) {
                Report() << "activity list: task " << activity << " has day slot "
                         << LinkExtra(link);
            }
            if (const auto day = entryDays_.find(activity);
                day != entryDays_.end() && LinkExtra(link) != day->second) {
                Report() << "activity list: activity " << activity << " on day " << day->second
                         << " has day slot " << LinkExtra(link);
            }
            // An activity not met through a task or entry is read here, so that its record is
            // checked and its title takes part in the checks below.
            if (titles_.count(activity) == 0) ReadActivity(activity, "activity list");
        }
        // The two loops compare both ways: the first finds listed activities that nothing holds,
        // the second finds held ones that are not listed.
        for (const auto& [activity, count] : listed) {
            if (count != 1)
                Report() << "activity " << activity << " is listed " << count << " times";
            if (referenced_.count(activity) == 0)
                Report() << "activity " << activity << " is listed but on no day and no task";
        }
        for (const auto& [activity, references] : referenced_) {
            if (listed.count(activity) == 0)
                Report() << "activity " << activity << " is not in the activity list";
            // A one-off activity found in two entries has 2 references here, though it may be
            // listed only once.
            if (references != 1)
                Report() << "activity " << activity << " is held by " << references
                         << " entries or tasks";
        }
        CheckTitleOrder(links, "activity list");
        Flush();
    }

    // Each activity must have a readable title block of its own.
    void CheckTitles() {
        std::map<Handle, Handle> owners;
        for (const auto& [activity, title] : titles_) {
            if (!ReadTitle(title))
                Report() << "activity " << activity << ": title " << title
                         << " is no terminated block";
            // emplace keeps the first owner. If activities 12 and 15 both have title 30, the
            // second insertion fails and the message names 12 and 15.
            auto [it, added] = owners.emplace(title, activity);
            if (!added)
                Report() << "activities " << it->second << " and " << activity << " share title "
                         << title;
        }
        Flush();
    }

    const Occurrences occurrences_;
    std::vector<std::string> problems_;
    // Kept as streams so that a message can be built from text and numbers with the usual
    // operators.
    std::vector<std::ostringstream> pending_;
    // The tasks met in the task chain, including those whose records could not be read.
    std::set<Handle> tasks_;
    std::map<Handle, Handle> titles_;        // activity -> its title block
    std::map<Handle, unsigned> referenced_;  // activity -> references from tasks and entries
    std::map<Handle, DayNumber> entryDays_;  // one-off or exception -> the day of its entry
    std::map<LocalRef, std::pair<Handle, DayNumber>> xentries_;  // entry -> (task, day)
    // Exception entry -> its activity and a copy of that activity's record.
    std::map<LocalRef, std::pair<Handle, ActivityBytes>> exceptionEntries_;
};

}  // namespace

// A new checker for each call, so nothing found in one check carries over to the next.
std::vector<std::string> CheckStore(Occurrences occurrences) {
    return StoreChecker(occurrences).Run();
}

}  // namespace ov::test
