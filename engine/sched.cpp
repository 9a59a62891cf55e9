#include "engine/sched.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "engine/placement.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kSched;

using placement::ActivityTimes;
using placement::Magnitude;

// Locks the record only for the copy, so callers never hold two records at once.
ActivityTimes ReadTimes(Handle activity, int missingCode) {
    ActivityTimes times;
    const bool read = ReadRecord(
        activity, [&times](const std::uint8_t* bytes) { times = placement::TimesOf(bytes); });
    if (!read) InternalError(kModule, missingCode);
    return times;
}

int BeginOf(LocalRef entry) {
    return Magnitude(EntryBegin(entry));
}
int EndOf(LocalRef entry, int missingCode) {
    return BeginOf(entry) + ReadTimes(EntryActivity(entry), missingCode).duration;
}
// The head link of a chain has no previous link; every entry has one.
bool IsEntry(LocalRef link) {
    return link != 0 && LinkPrevious(link) != 0;
}

int DayFloor(DayNumber day) {
    if (day == Today) return CurrentMinute;
    return day < Today ? placement::kNoBegin : 0;
}

// Count upkeep shared by placement and removal: the first code when the stored count is
// above the recount, the second when it is below.
void CheckCount(unsigned count, unsigned recount, int aboveCode, int belowCode) {
    if (count > recount) InternalError(kModule, aboveCode);
    if (count < recount) InternalError(kModule, belowCode);
}

void CheckEntryCount(LocalRef term, int aboveCode, int belowCode) {
    CheckCount(TermEntryCount(term), CountLinks(LinkNext(TermEntries(term))), aboveCode, belowCode);
}

// ---- Placing one event into a day's chain ----

// One candidate position: after `previous` (the head link or an entry), before the entry that
// follows it, if any. Stepping on reuses the end of the following entry, so a scan reads each
// activity record at most once.
class ChainPosition {
  public:
    explicit ChainPosition(LocalRef previous)
        : previous_(previous), next_(LinkNext(previous)), previousIsEntry_(IsEntry(previous)) {}

    bool Valid() const { return previous_ != 0; }
    LocalRef Previous() const { return previous_; }
    bool PreviousIsEntry() const { return previousIsEntry_; }
    bool HasNext() const { return next_ != 0; }
    int PreviousBegin() const { return BeginOf(previous_); }
    int NextBegin() const { return BeginOf(next_); }
    int PreviousEnd() { return CachedEnd(previous_, previousEnd_); }
    int NextEnd() { return CachedEnd(next_, nextEnd_); }

    void StepOn() {
        previous_ = next_;
        previousEnd_ = nextEnd_;
        nextEnd_.reset();
        previousIsEntry_ = true;
        next_ = previous_ != 0 ? LinkNext(previous_) : 0;
    }

  private:
    static int CachedEnd(LocalRef entry, std::optional<int>& cache) {
        if (!cache) cache = EndOf(entry, 396);
        return *cache;
    }

    LocalRef previous_;
    LocalRef next_;
    bool previousIsEntry_;
    std::optional<int> previousEnd_;
    std::optional<int> nextEnd_;
};

// The entry's own previous reference names an entry to go after, when it is one of this
// day's entries.
LocalRef HintIn(LocalRef chain, LocalRef entry) {
    LocalRef hint = LinkPrevious(entry);
    if (hint == 0) return 0;
    for (LocalRef link = LinkNext(chain); link != 0; link = LinkNext(link)) {
        if (link == hint) return hint;
    }
    return 0;
}

LocalRef ChoosePosition(LocalRef chain, LocalRef entry, const ActivityTimes& a, bool onToday) {
    int ownBegin = EntryBegin(entry);
    LocalRef hint = HintIn(chain, entry);
    if (hint != 0) {
        ChainPosition atHint(hint);
        if (placement::FitsAt(atHint, a, ownBegin, onToday)) return hint;
    }
    return placement::FirstFittingPosition(ChainPosition(chain), a, ownBegin, onToday);
}

void InsertAtChosenPosition(LocalRef chain, LocalRef entry, DayNumber day) {
    const ActivityTimes a =
        placement::PlacementTimes(ReadTimes(EntryActivity(entry), 437), EntryBegin(entry));
    bool onToday = day == Today;
    if (placement::PlacedNearPreference(a)) {
        auto choice = placement::NearestToPreference(ChainPosition(chain), a, onToday);
        if (choice.found) {
            SetEntryBegin(entry, static_cast<MinuteOfDay>(choice.begin));
            InsertLinkAfter(entry, choice.after);
            return;
        }
        // An activity that cannot begin after midnight and still end by its latest end has no
        // usable begin anywhere: it goes into the first gap like any floating event.
    }
    InsertLinkAfter(entry, ChoosePosition(chain, entry, a, onToday));
}

// ---- Placing many new events into a day at once ----

// A copy of a day's order, linked in memory, with the times of each entry's activity read once,
// into which new entries are placed one after another as PlaceEntry would place them. Begins
// are retimed lazily: a placement retimes only as far as its scan looks, and an insertion
// leaves the entries from it on to be retimed again. A begin depends only on what precedes it,
// so each placement sees the begins that a retime after every placement would have given, and
// each placement costs what its scan looks at.
class DayModel {
  public:
    // Entries are numbered in the order they came into the model; 0 is the head.
    using Ref = std::uint32_t;

    DayModel(LocalRef chain, DayNumber day);

    Ref Next(Ref place) const { return nodes_[place].next; }
    static bool IsEntry(Ref place) { return place != 0; }
    // The magnitudes of an entry's begin and end. A scan reads the entries in their order, so
    // the entry to read is retimed already or the first one that is not.
    int Begin(Ref entry) {
        if (entry == untimed_) RetimeNext();
        return Magnitude(nodes_[entry].begin);
    }
    int End(Ref entry) { return Begin(entry) + nodes_[entry].times.duration; }

    // Places a new entry without a hint and with begin 0, as PlaceEntry would.
    void Place(LocalRef entry, const ActivityTimes& times, bool onToday);

    // Retimes what is left and writes the order and the begins back into the chain, asking the
    // views to repaint every new entry and every entry whose begin changed.
    void WriteBack(LocalRef chain, DayNumber day);

  private:
    static constexpr Ref kEnd = 0;  // no entry: the end of the order

    struct Node {
        LocalRef entry = 0;
        ActivityTimes times;
        int begin = 0;
        int storedBegin = 0;  // in the chain before the placements
        int cursorBefore = 1;
        int cursorAfter = 1;
        bool added = false;
        Ref next = kEnd;
    };

    // The entries from untimed_ on wait for a retime; kEnd when none does.
    void RetimeNext();
    void InsertAfter(Ref previous, const Node& node);
    // A completed event without a begin takes one at the first retime after it went in and
    // keeps its magnitude; the sign of that first begin may differ from the one every later
    // retime gives it. That retime cannot wait for the placements after it, and the next
    // placement gives it its sign again; since a sign changes nothing but the entry's own
    // begin, that may be done before the placement's scan.
    static bool AwaitsBegin(const Node& node) { return node.times.Completed() && node.begin == 0; }
    void TakeFirstBegins(unsigned awaiting);
    void ResignFirstBegins();

    int floor_;
    std::vector<Node> nodes_;  // nodes_[0] is the head
    Ref last_ = 0;
    Ref untimed_ = kEnd;
    bool placedAny_ = false;
    std::vector<Ref> firstBegins_;  // the entries that took their begin at the last placement
};

// A position between two entries of the model: after `previous` (the head or an entry).
class ModelPosition {
  public:
    ModelPosition(DayModel& model, DayModel::Ref previous)
        : model_(&model), previous_(previous), next_(model.Next(previous)), valid_(true) {}

    bool Valid() const { return valid_; }
    DayModel::Ref Previous() const { return previous_; }
    bool PreviousIsEntry() const { return DayModel::IsEntry(previous_); }
    bool HasNext() const { return DayModel::IsEntry(next_); }
    int PreviousBegin() const { return model_->Begin(previous_); }
    int NextBegin() const { return model_->Begin(next_); }
    int PreviousEnd() const { return model_->End(previous_); }
    int NextEnd() const { return model_->End(next_); }
    void StepOn() {
        valid_ = HasNext();
        previous_ = next_;
        if (valid_) next_ = model_->Next(next_);
    }

  private:
    DayModel* model_;
    DayModel::Ref previous_;
    DayModel::Ref next_;
    bool valid_;
};

DayModel::DayModel(LocalRef chain, DayNumber day) : floor_(DayFloor(day)), nodes_(1) {
    for (LocalRef entry = LinkNext(chain); entry != 0; entry = LinkNext(entry)) {
        const int begin = EntryBegin(entry);
        Node node;
        node.entry = entry;
        node.times = ReadTimes(EntryActivity(entry), 187);
        node.begin = node.storedBegin = begin;
        InsertAfter(last_, node);
    }
    // Until the first placement the begins are taken as stored, as a placement into the chain
    // would take them; its retime then times the whole day anew.
    untimed_ = kEnd;
}

void DayModel::InsertAfter(Ref previous, const Node& node) {
    const auto place = static_cast<Ref>(nodes_.size());
    nodes_.push_back(node);
    nodes_[place].next = nodes_[previous].next;
    nodes_[previous].next = place;
    if (previous == last_) last_ = place;
}

void DayModel::RetimeNext() {
    Node& node = nodes_[untimed_];
    node.begin = placement::RetimedBegin(node.times, node.begin, node.cursorBefore, floor_);
    node.cursorAfter = placement::CursorAfter(node.cursorBefore, node.begin, node.times);
    untimed_ = node.next;
    if (untimed_ != kEnd) nodes_[untimed_].cursorBefore = node.cursorAfter;
}

void DayModel::Place(LocalRef entry, const ActivityTimes& times, bool onToday) {
    ResignFirstBegins();
    const ActivityTimes a = placement::PlacementTimes(times, 0);
    Node node;
    node.entry = entry;
    node.times = times;
    node.added = true;
    Ref after = 0;
    auto choice = placement::PlacedNearPreference(a)
                      ? placement::NearestToPreference(ModelPosition(*this, 0), a, onToday)
                      : placement::Choice<Ref>{};
    if (choice.found) {
        after = choice.after;
        node.begin = choice.begin;
    } else {
        after = placement::FirstFittingPosition(ModelPosition(*this, 0), a, 0, onToday);
    }
    // The scan has read every entry up to the one after `after`: the new entry is the first
    // to be retimed, or on the first placement the first of the day.
    InsertAfter(after, node);
    const Ref placed = nodes_[after].next;
    unsigned awaiting = AwaitsBegin(nodes_[placed]) ? 1 : 0;
    if (placedAny_) {
        nodes_[placed].cursorBefore = IsEntry(after) ? nodes_[after].cursorAfter : 1;
        untimed_ = placed;
    } else {
        untimed_ = Next(0);
        nodes_[untimed_].cursorBefore = 1;
        awaiting = 0;
        for (Ref p = untimed_; p != kEnd; p = Next(p))
            awaiting += AwaitsBegin(nodes_[p]) ? 1 : 0;
    }
    placedAny_ = true;
    TakeFirstBegins(awaiting);
}

// Retimes until the entries awaiting their begin have theirs.
void DayModel::TakeFirstBegins(unsigned awaiting) {
    while (awaiting > 0) {
        const Ref retimed = untimed_;
        const bool awaited = AwaitsBegin(nodes_[retimed]);
        RetimeNext();
        if (!awaited) continue;
        firstBegins_.push_back(retimed);
        --awaiting;
    }
}

void DayModel::ResignFirstBegins() {
    for (Ref place : firstBegins_) {
        Node& node = nodes_[place];
        node.begin = placement::RetimedBegin(node.times, node.begin, node.cursorBefore, floor_);
    }
    firstBegins_.clear();
}

void DayModel::WriteBack(LocalRef chain, DayNumber day) {
    while (untimed_ != kEnd)
        RetimeNext();
    LocalRef previous = chain;
    for (Ref place = Next(0); place != kEnd; place = Next(place)) {
        const Node& node = nodes_[place];
        if (node.added) InsertLinkAfter(node.entry, previous);
        previous = node.entry;
        if (!node.added && node.begin == node.storedBegin) continue;
        SetEntryBegin(node.entry, static_cast<MinuteOfDay>(node.begin));
        Views().RepaintActivityRows(EntryActivity(node.entry), day);
    }
}

LocalRef TermOfEntry(LocalRef entry, int missingCode) {
    LocalRef head = FindChainHead(entry);
    if (head == entry) InternalError(kModule, missingCode);
    LocalRef term = LinkItem(head);
    if (term == 0) InternalError(kModule, missingCode);
    return term;
}

}  // namespace

LocalRef DayEntryChain(DayNumber day, Status& status) {
    LocalRef term = FindOrCreateTerm(day, status);
    if (term == 0 || status != 0) return 0;
    return TermEntries(term);
}

int RetimeDay(LocalRef entryChain) {
    RetimeAndCount(entryChain);
    return 1;
}

DayTally RetimeAndCount(LocalRef entryChain) {
    if (entryChain == 0) InternalError(kModule, 184);
    LocalRef term = LinkItem(entryChain);
    if (term == 0 || LocalBytes(term) == nullptr) InternalError(kModule, 187);
    DayNumber day = TermDay(term);
    int floor = DayFloor(day);
    int cursor = 1;
    DayTally tally;
    for (LocalRef entry = LinkNext(entryChain); entry != 0; entry = LinkNext(entry)) {
        Handle activity = EntryActivity(entry);
        ActivityTimes a = ReadTimes(activity, 187);
        ++tally.entries;
        if ((a.flags & Task) != 0) ++tally.occurrences;
        int oldBegin = EntryBegin(entry);
        int begin = placement::RetimedBegin(a, oldBegin, cursor, floor);
        cursor = placement::CursorAfter(cursor, begin, a);
        if (begin == oldBegin) continue;
        SetEntryBegin(entry, static_cast<MinuteOfDay>(begin));
        Views().RepaintActivityRows(activity, day);
    }
    return tally;
}

int PlaceEntry(LocalRef entry, DayNumber day, Status& status) {
    DayTally tally;
    return PlaceAndCount(entry, day, status, tally);
}

DayTally PlaceAllAndCount(LocalRef term, std::span<const LocalRef> entries) {
    if (entries.empty()) return {};
    const DayNumber day = TermDay(term);
    if (day == 0) InternalError(kModule, 362);
    const LocalRef chain = TermEntries(term);
    DayModel model(chain, day);
    for (LocalRef entry : entries)
        model.Place(entry, ReadTimes(EntryActivity(entry), 437), day == Today);
    model.WriteBack(chain, day);
    SetTermSelectedEntry(term, entries.back());
    SetTermEntryCount(term, static_cast<std::uint16_t>(TermEntryCount(term) + entries.size()));
    // The model's last retime is the one that ends the last placement: a retime more could
    // still change a completed event's begin.
    const DayTally tally{CountLinks(LinkNext(chain)), CountOccurrences(chain)};
    CheckCount(TermEntryCount(term), tally.entries, 405, 407);
    return tally;
}

int PlaceAndCount(LocalRef entry, DayNumber day, Status& status, DayTally& tally) {
    if (day == 0) InternalError(kModule, 362);
    LocalRef term = FindOrCreateTerm(day, status);
    if (term == 0 || status != 0) return 0;
    LocalRef chain = TermEntries(term);
    InsertAtChosenPosition(chain, entry, day);
    SetTermSelectedEntry(term, entry);
    SetTermEntryCount(term, static_cast<std::uint16_t>(TermEntryCount(term) + 1));
    // The retime that ends every placement also recounts the day's entries.
    tally = RetimeAndCount(chain);
    CheckCount(TermEntryCount(term), tally.entries, 405, 407);
    return 1;
}

LocalRef RemoveEntry(LocalRef entry) {
    LocalRef term = TermOfEntry(entry, 502);
    LocalRef chain = TermEntries(term);
    if (LinkNext(chain) == 0) InternalError(kModule, 504);
    if (FindChainHead(entry) != chain) InternalError(kModule, 507);
    DayNumber day = TermDay(term);
    if (Views().IsDayShown(day)) Views().RepaintActivityRows(EntryActivity(entry), day);
    if (TermSelectedEntry(term) == entry) SetTermSelectedEntry(term, LinkNext(entry));
    UnlinkLink(entry);
    if (LinkNext(chain) != 0 && !ValidateChain(chain)) InternalError(kModule, 518);
    SetTermEntryCount(term, static_cast<std::uint16_t>(TermEntryCount(term) - 1));
    CheckEntryCount(term, 523, 525);
    return entry;
}

DayNumber MoveEntryToDay(LocalRef entry, DayNumber day, Status& status) {
    if (entry == 0 || LocalBytes(entry) == nullptr || EntryActivity(entry) == 0) return 0;
    Handle activity = EntryActivity(entry);
    Views().RepaintActivityRows(activity, TermDay(TermOfEntry(entry, 152)));
    // An occurrence becomes an exception first: its day then holds something of its own and
    // cannot be dropped as regenerable when the target day is made. The target day exists
    // before the entry leaves its own; when it cannot be made, the conversion is undone, so a
    // move that runs out of memory leaves the event as it was.
    const bool occurrence = (ActivityFlags(activity) & Task) != 0;
    if (occurrence && ConvertToException(entry, status) == 0) return 0;
    if (DayEntryChain(day, status) == 0) {
        if (occurrence) RevertException(entry);
        return 0;
    }
    LocalRef source = TermOfEntry(entry, 152);
    RemoveEntry(entry);
    LocalRef hint = TermSelectedEntry(source);
    SetLinkPrevious(entry, hint);
    SetLinkNext(entry, hint != 0 ? LinkNext(hint) : 0);
    if (PlaceEntry(entry, day, status) == 0) return 0;
    // The activities list shows the day the event is on now.
    ResortActivity(EntryActivity(entry), day);
    Views().RepaintActivityRows(0, day);
    LocalRef target = FindTerm(day);
    SetTermChangeCount(target, static_cast<std::uint16_t>(TermChangeCount(target) + 1));
    return TermDay(target);
}

int SwapAdjacentEntries(LocalRef first, LocalRef second) {
    ActivityTimes x = ReadTimes(EntryActivity(first), 268);
    ActivityTimes y = ReadTimes(EntryActivity(second), 270);
    int firstBegin = EntryBegin(first);
    SwapWithNextLink(first, second);
    bool quick = !x.PlacedByBegin() && !y.PlacedByBegin() &&
                 x.preferredBegin + x.duration <= x.latestEnd && y.earliest <= y.preferredBegin;
    if (!quick) return 0;
    int shifted = firstBegin >= 0 ? firstBegin + y.duration : firstBegin - y.duration;
    SetEntryBegin(second, static_cast<MinuteOfDay>(firstBegin));
    SetEntryBegin(first, static_cast<MinuteOfDay>(shifted));
    return 1;
}

}  // namespace ov
