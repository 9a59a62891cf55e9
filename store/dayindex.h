#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "foundation/types.h"

// The terms by day number, kept beside the term chain, which stays the order of record: a
// day's term, and the place of a new term in the chain, are found without walking the chain.
// Beside them, the days whose terms the next purge must look at.
namespace ov {

// A set of days 0..kLastDay.
class DayBitset {
  public:
    void Add(DayNumber day) { words_[day / 64] |= Bit(day); }
    void Remove(DayNumber day) { words_[day / 64] &= ~Bit(day); }
    bool Contains(DayNumber day) const { return (words_[day / 64] & Bit(day)) != 0; }
    // The greatest day of the set below `day`; 0 when there is none.
    DayNumber Before(DayNumber day) const;
    // Empties the set and calls visit(day) for each day it held, in ascending order; days
    // added meanwhile stay in the set.
    template <typename Visit>
    void Drain(Visit visit);
    void Clear() { words_.fill(0); }

  private:
    static std::uint64_t Bit(DayNumber day) { return std::uint64_t{1} << (day % 64); }

    std::array<std::uint64_t, kLastDay / 64 + 1> words_{};
};

namespace detail {
inline std::array<LocalRef, kLastDay + 1> termOfDay{};
}

// The term of the day, 0 for none and for a day past the last one.
inline LocalRef IndexedTerm(DayNumber day) {
    return day <= kLastDay ? detail::termOfDay[day] : 0;
}
void IndexTerm(DayNumber day, LocalRef term);
void UnindexTerm(DayNumber day);
// The nearest day before `day` that has a term; 0 when there is none.
DayNumber IndexedDayBefore(DayNumber day);

// The days whose terms the next purge looks at; a day past the last one is never marked.
DayBitset& PurgeMarks();
inline void MarkForPurge(DayNumber day) {
    if (day != 0 && day <= kLastDay) PurgeMarks().Add(day);
}

// Forgets every term and mark (a fresh store).
void ResetDayIndex();

template <typename Visit>
void DayBitset::Drain(Visit visit) {
    const auto held = words_;
    words_.fill(0);
    for (std::size_t i = 0; i < held.size(); ++i) {
        for (std::uint64_t bits = held[i]; bits != 0; bits &= bits - 1) {
            visit(static_cast<DayNumber>(i * 64 + static_cast<unsigned>(std::countr_zero(bits))));
        }
    }
}

}  // namespace ov
