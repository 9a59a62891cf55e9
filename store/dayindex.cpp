/*
 * Pairs a table from day to term with a bitset of the days filled, so the nearest earlier term is
 * found by scanning words of 64 days. The two must change together.
 */
#include "store/dayindex.h"

#include <algorithm>

namespace ov {
namespace {

DayBitset indexedDays;
DayBitset purgeMarks;

}  // namespace

DayNumber DayBitset::Before(DayNumber day) const {
    if (day == 0) return 0;
    const unsigned last = std::min<unsigned>(day - 1u, kLastDay);
    // For day 70, `last` is 69: word 1, with a mask that keeps bits 0 to 5.
    std::size_t i = last / 64;
    // The bits of the word of `last`, up to and including it.
    std::uint64_t bits = words_[i] & (~std::uint64_t{0} >> (63 - last % 64));
    for (;;) {
        if (bits != 0) {
            const auto highest = 63 - static_cast<unsigned>(std::countl_zero(bits));
            return static_cast<DayNumber>(i * 64 + highest);
        }
        if (i == 0) return 0;
        bits = words_[--i];
    }
}

// `day` must not exceed kLastDay: it indexes the table unchecked.
void IndexTerm(DayNumber day, LocalRef term) {
    detail::termOfDay[day] = term;
    indexedDays.Add(day);
}

void UnindexTerm(DayNumber day) {
    detail::termOfDay[day] = 0;
    indexedDays.Remove(day);
}

DayNumber IndexedDayBefore(DayNumber day) {
    return indexedDays.Before(day);
}

DayBitset& PurgeMarks() {
    return purgeMarks;
}

void ResetDayIndex() {
    detail::termOfDay.fill(0);
    indexedDays.Clear();
    purgeMarks.Clear();
}

}  // namespace ov
