/*
 * Reads and writes the fields of a term record as 16-bit words at fixed offsets in its local
 * block. The getters and setters all go through one pair of helpers, which ask LocalBytes for the
 * block's address on every call, so no pointer is kept between calls.
 */
#include "store/records.h"

#include "foundation/link.h"
#include "foundation/mem.h"

namespace ov {
namespace {

// Byte offsets, each field two bytes wide; bytes 10 and 11 have no accessor here.
constexpr std::size_t kDay = 0;
constexpr std::size_t kEntries = 2;
constexpr std::size_t kOwnLink = 4;
constexpr std::size_t kEntryCount = 6;
constexpr std::size_t kOccurrenceCount = 8;
constexpr std::size_t kLineCount = 12;
constexpr std::size_t kSelectedEntry = 14;
constexpr std::size_t kChangeCount = 16;

std::uint16_t TermWord(LocalRef term, std::size_t offset) {
    return ReadWord(LocalBytes(term), offset);
}

void SetTermWord(LocalRef term, std::size_t offset, std::uint16_t value) {
    WriteWord(LocalBytes(term), offset, value);
}

}  // namespace

DayNumber TermDay(LocalRef term) {
    return TermWord(term, kDay);
}
LocalRef TermEntries(LocalRef term) {
    return TermWord(term, kEntries);
}
LocalRef TermOwnLink(LocalRef term) {
    return TermWord(term, kOwnLink);
}
std::uint16_t TermEntryCount(LocalRef term) {
    return TermWord(term, kEntryCount);
}
std::uint16_t TermOccurrenceCount(LocalRef term) {
    return TermWord(term, kOccurrenceCount);
}
std::uint16_t TermLineCount(LocalRef term) {
    return TermWord(term, kLineCount);
}
LocalRef TermSelectedEntry(LocalRef term) {
    return TermWord(term, kSelectedEntry);
}
std::uint16_t TermChangeCount(LocalRef term) {
    return TermWord(term, kChangeCount);
}

// Changes the record alone; the day index is kept separately, through IndexTerm and UnindexTerm.
void SetTermDay(LocalRef term, DayNumber v) {
    SetTermWord(term, kDay, v);
}
// Stores the reference only: the entry count is a word of its own, which the caller keeps in step.
void SetTermEntries(LocalRef term, LocalRef v) {
    SetTermWord(term, kEntries, v);
}
void SetTermOwnLink(LocalRef term, LocalRef v) {
    SetTermWord(term, kOwnLink, v);
}
void SetTermEntryCount(LocalRef term, std::uint16_t v) {
    SetTermWord(term, kEntryCount, v);
}
void SetTermOccurrenceCount(LocalRef term, std::uint16_t v) {
    SetTermWord(term, kOccurrenceCount, v);
}
void SetTermLineCount(LocalRef term, std::uint16_t v) {
    SetTermWord(term, kLineCount, v);
}
// Overwrites the reference without checking that the entry belongs to this term's chain.
void SetTermSelectedEntry(LocalRef term, LocalRef v) {
    SetTermWord(term, kSelectedEntry, v);
}
void SetTermChangeCount(LocalRef term, std::uint16_t v) {
    SetTermWord(term, kChangeCount, v);
}

}  // namespace ov
