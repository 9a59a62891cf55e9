#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/dates.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "store/records.h"

// The rules that give every event of a day its begin and place a new event into the day's
// order, over any view of the order: the day's chain of entries, or a copy of it held while
// many events are placed at once (sched.cpp). A view's positions offer:
//   bool Valid(); Place Previous(); bool PreviousIsEntry(); bool HasNext();
//   int PreviousBegin(), NextBegin(), PreviousEnd(), NextEnd(); void StepOn();
// the begins and ends as magnitudes, the previous side of the first position being the head.
namespace ov::placement {

inline constexpr int kLatestEndOfNight = 1801;  // 30:00, 06:00 the next morning
inline constexpr int kNoBegin = 32767;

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

inline ActivityTimes TimesOf(const std::uint8_t* record) {
    return {PreferredBegin(record), Duration(record), Earliest(record), LatestEnd(record),
            Flags(record)};
}

inline int Magnitude(int begin) {
    return std::abs(begin);
}

// ---- Retiming ----

inline int FixedBeginWithoutPreference(const ActivityTimes& a, int floorBegin, int latestBegin) {
    int begin = Clamp(a.earliest, floorBegin, latestBegin);
    if (begin == 0) begin = a.earliest;
    if (begin == 0) begin = a.latestEnd;
    if (begin == 0) begin = floorBegin;
    return begin;
}

// A completed event keeps its begin. One that never had a begin (it was placed already
// completed) takes the begin an open event would get there, and keeps that from then on.
inline int UnmarkedBegin(const ActivityTimes& a, int oldBegin, int floorBegin) {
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
inline int MarkedBegin(const ActivityTimes& a, int begin, int cursor, int floorBegin) {
    int limit = a.Completed() ? cursor : floorBegin;
    return limit > Magnitude(begin) ? -Magnitude(begin) : begin;
}

// The begin of an event whose predecessors end by `cursor`, on a day whose floor is `floor`.
inline int RetimedBegin(const ActivityTimes& a, int oldBegin, int cursor, int floor) {
    // Completed events may lie in the past: only what precedes them holds them back.
    int floorBegin = a.Completed() ? cursor : std::max(cursor, floor);
    // A begin is stored in 16 bits; one beyond them would be stored changed at every retime
    // and ask each time for its rows to be redrawn.
    return std::clamp(MarkedBegin(a, UnmarkedBegin(a, oldBegin, floorBegin), cursor, floorBegin),
                      -kNoBegin, kNoBegin);
}

// The cursor after an event: the latest end so far.
inline int CursorAfter(int cursor, int begin, const ActivityTimes& a) {
    return std::max(cursor, Magnitude(begin) + a.duration);
}

// ---- Placement tests for a candidate position ----

struct Window {
    int from;
    int until;
};

template <typename Position>
Window FreeWindow(Position& at, const ActivityTimes& a, bool onToday) {
    Window window{a.earliest, a.latestEnd};
    if (at.PreviousIsEntry()) window.from = std::max(at.PreviousEnd(), a.earliest);
    if (onToday) window.from = std::max(window.from, static_cast<int>(CurrentMinute));
    if (at.HasNext()) window.until = std::min(at.NextBegin(), a.latestEnd);
    return window;
}

// There is still room before the latest end after the following event.
template <typename Position>
bool RoomAfterNext(Position& at, const ActivityTimes& a) {
    return at.HasNext() && at.NextEnd() < a.latestEnd;
}

template <typename Position>
bool FitFloating(Position& at, const ActivityTimes& a, bool onToday) {
    Window window = FreeWindow(at, a, onToday);
    if (window.until - window.from >= a.duration) return true;
    return !RoomAfterNext(at, a);
}

template <typename Position>
bool FitFixed(Position& at, const ActivityTimes& a, int ownBegin) {
    int begin = a.Completed() ? Magnitude(ownBegin) : a.preferredBegin;
    if (at.PreviousIsEntry() && at.PreviousBegin() > begin) return false;
    return !at.HasNext() || at.NextBegin() >= begin;
}

template <typename Position>
bool FitsAt(Position& at, const ActivityTimes& a, int ownBegin, bool onToday) {
    return a.PlacedByBegin() ? FitFixed(at, a, ownBegin) : FitFloating(at, a, onToday);
}

template <typename Position>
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

template <typename Place>
struct Choice {
    bool found = false;
    Place after{};
    int begin = kNoBegin;
};

// Of the positions whose candidate begin is usable, the one nearest the preferred begin; of
// equal distances the earliest. None when no position gives a usable begin.
template <typename Position>
auto NearestToPreference(Position at, const ActivityTimes& a, bool onToday) {
    Choice<decltype(at.Previous())> best;
    for (; at.Valid(); at.StepOn()) {
        int begin = CandidateBegin(at, a, onToday);
        if (begin == 0) continue;
        if (std::abs(begin - a.preferredBegin) < std::abs(best.begin - a.preferredBegin)) {
            best = {true, at.Previous(), begin};
            // No later position can come nearer than the preferred begin itself.
            if (begin == a.preferredBegin) break;
        }
    }
    return best;
}

template <typename Position>
auto FirstFittingPosition(Position at, const ActivityTimes& a, int ownBegin, bool onToday) {
    for (; at.Valid(); at.StepOn()) {
        if (FitsAt(at, a, ownBegin, onToday)) return at.Previous();
    }
    InternalError(modules::kSched, 396);
}

// The times by which an event goes into its day: a completed event without a begin is placed
// as the open event it was, and the retime gives it its begin.
inline ActivityTimes PlacementTimes(ActivityTimes a, int ownBegin) {
    if (a.Completed() && ownBegin == 0) a.flags &= static_cast<std::uint8_t>(~Completed);
    return a;
}

// An event with a preferred begin that is neither fixed nor completed goes near that begin.
inline bool PlacedNearPreference(const ActivityTimes& a) {
    return a.preferredBegin != 0 && !a.PlacedByBegin();
}

}  // namespace ov::placement
