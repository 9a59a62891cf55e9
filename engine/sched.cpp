#include "engine/sched.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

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
constexpr int kLatestEndOfNight = 1801;  // 30:00, 06:00 the next morning
constexpr int kNoBegin = 32767;

// The fields of an activity record that placement and retiming read.
struct ActivityTimes {
    int preferredBegin = 0;
    int duration = 0;
    int earliest = 0;
    int latestEnd = 0;
    std::uint8_t flags = 0;

    bool Completed() const { return (flags & ov::Completed) != 0; }
    bool Fixed() const { return (flags & FixedTime) != 0; }
    bool PlacedByBegin() const { return Completed() || Fixed(); }
};

// Locks the record only for the copy, so callers never hold two records at once.
ActivityTimes ReadTimes(Handle activity, int missingCode) {
    ActivityTimes times;
    const bool read = ReadRecord(activity, [&times](const std::uint8_t* bytes) {
        times = {PreferredBegin(bytes), Duration(bytes), Earliest(bytes), LatestEnd(bytes),
                 Flags(bytes)};
    });
    if (!read) InternalError(kModule, missingCode);
    return times;
}

int Magnitude(int begin) {
    return std::abs(begin);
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
    return day < Today ? kNoBegin : 0;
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

// ---- Retiming ----

int FixedBeginWithoutPreference(const ActivityTimes& a, int floorBegin, int latestBegin) {
    int begin = Clamp(a.earliest, floorBegin, latestBegin);
    if (begin == 0) begin = a.earliest;
    if (begin == 0) begin = a.latestEnd;
    if (begin == 0) begin = floorBegin;
    return begin;
}

// A completed event keeps its begin. One that never had a begin (it was placed already
// completed) takes the begin an open event would get there, and keeps that from then on.
int UnmarkedBegin(const ActivityTimes& a, int oldBegin, int floorBegin) {
    int latestEnd = a.latestEnd != 0 ? a.latestEnd : kLatestEndOfNight;
    int latestBegin = latestEnd - a.duration;
    if (a.Completed() && oldBegin != 0) return Magnitude(oldBegin);
    if (a.Fixed() && a.preferredBegin != 0) return a.preferredBegin;
    if (a.Fixed()) return FixedBeginWithoutPreference(a, floorBegin, latestBegin);
    int wanted = a.preferredBegin != 0 ? a.preferredBegin : a.earliest;
    int begin = Clamp(wanted, floorBegin, latestBegin);
    if (begin > 0) return begin;
    // An event longer than the time from midnight to its latest end is shown at midnight;
    // negating a latest begin before midnight would show it as fitting.
    return -std::max(latestBegin, 1);
}

// Completed events are marked only for overlapping what precedes them, never for lying in
// the past.
int MarkedBegin(const ActivityTimes& a, int begin, int cursor, int floorBegin) {
    int limit = a.Completed() ? cursor : floorBegin;
    return limit > Magnitude(begin) ? -Magnitude(begin) : begin;
}

// ---- Placement tests for a candidate position between `previous` and `next` ----

// One candidate position: after `previous` (the head link or an entry), before the entry that
// follows it, if any. Stepping on reuses the end of the following entry, so a scan reads each
// activity record at most once.
class Position {
  public:
    explicit Position(LocalRef previous)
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

struct Window {
    int from;
    int until;
};

Window FreeWindow(Position& at, const ActivityTimes& a, bool onToday) {
    Window window{a.earliest, a.latestEnd};
    if (at.PreviousIsEntry()) window.from = std::max(at.PreviousEnd(), a.earliest);
    if (onToday) window.from = std::max(window.from, static_cast<int>(CurrentMinute));
    if (at.HasNext()) window.until = std::min(at.NextBegin(), a.latestEnd);
    return window;
}

// There is still room before the latest end after the following event.
bool RoomAfterNext(Position& at, const ActivityTimes& a) {
    return at.HasNext() && at.NextEnd() < a.latestEnd;
}

bool FitFloating(Position& at, const ActivityTimes& a, bool onToday) {
    Window window = FreeWindow(at, a, onToday);
    if (window.until - window.from >= a.duration) return true;
    return !RoomAfterNext(at, a);
}

bool FitFixed(const Position& at, const ActivityTimes& a, int ownBegin) {
    int begin = a.Completed() ? Magnitude(ownBegin) : a.preferredBegin;
    if (at.PreviousIsEntry() && at.PreviousBegin() > begin) return false;
    return !at.HasNext() || at.NextBegin() >= begin;
}

bool FitsAt(Position& at, const ActivityTimes& a, int ownBegin, bool onToday) {
    return a.PlacedByBegin() ? FitFixed(at, a, ownBegin) : FitFloating(at, a, onToday);
}

int CandidateBegin(Position& at, const ActivityTimes& a, bool onToday) {
    Window window = FreeWindow(at, a, onToday);
    if (window.until - window.from < a.duration) {
        return RoomAfterNext(at, a) ? 0 : window.until - a.duration;
    }
    if (window.from < a.preferredBegin) {
        return std::min(window.until - a.duration, a.preferredBegin);
    }
    return window.from;
}

struct Choice {
    LocalRef after = 0;
    int begin = kNoBegin;
};

// Of the positions whose candidate begin is usable, the one nearest the preferred begin; of
// equal distances the earliest. None when no position gives a usable begin.
Choice NearestToPreference(LocalRef chain, const ActivityTimes& a, bool onToday) {
    Choice best;
    for (Position at(chain); at.Valid(); at.StepOn()) {
        int begin = CandidateBegin(at, a, onToday);
        if (begin == 0) continue;
        if (std::abs(begin - a.preferredBegin) < std::abs(best.begin - a.preferredBegin)) {
            best = Choice{at.Previous(), begin};
        }
    }
    return best;
}

LocalRef FirstFittingPosition(LocalRef chain, const ActivityTimes& a, int ownBegin, bool onToday) {
    for (Position at(chain); at.Valid(); at.StepOn()) {
        if (FitsAt(at, a, ownBegin, onToday)) return at.Previous();
    }
    InternalError(kModule, 396);
}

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
        Position atHint(hint);
        if (FitsAt(atHint, a, ownBegin, onToday)) return hint;
    }
    return FirstFittingPosition(chain, a, ownBegin, onToday);
}

void InsertAtChosenPosition(LocalRef chain, LocalRef entry, DayNumber day) {
    ActivityTimes a = ReadTimes(EntryActivity(entry), 437);
    // A completed event goes by the begin it has; without one it is placed as the open event
    // it was, and the retime gives it its begin.
    if (a.Completed() && EntryBegin(entry) == 0) a.flags &= static_cast<std::uint8_t>(~Completed);
    bool onToday = day == Today;
    if (a.preferredBegin != 0 && !a.PlacedByBegin()) {
        Choice choice = NearestToPreference(chain, a, onToday);
        if (choice.after != 0) {
            SetEntryBegin(entry, static_cast<MinuteOfDay>(choice.begin));
            InsertLinkAfter(entry, choice.after);
            return;
        }
        // An activity that cannot begin after midnight and still end by its latest end has no
        // usable begin anywhere: it goes into the first gap like any floating event.
    }
    InsertLinkAfter(entry, ChoosePosition(chain, entry, a, onToday));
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
        // Completed events may lie in the past: only what precedes them holds them back.
        int floorBegin = a.Completed() ? cursor : std::max(cursor, floor);
        // A begin is stored in 16 bits; one beyond them would be stored changed at every retime
        // and ask each time for its rows to be redrawn.
        int begin =
            std::clamp(MarkedBegin(a, UnmarkedBegin(a, oldBegin, floorBegin), cursor, floorBegin),
                       -kNoBegin, kNoBegin);
        cursor = std::max(cursor, Magnitude(begin) + a.duration);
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
