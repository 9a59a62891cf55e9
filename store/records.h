#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/link.h"
#include "foundation/record.h"
#include "foundation/types.h"

// Field access to the byte images of the store's records. Activity and recurrence records are
// read through the bytes of a locked global block; term records through the bytes of a local
// block (LocalBytes).
namespace ov {

// ---- Activity record: 27 bytes ----
inline constexpr std::size_t kActivitySize = 27;
// An activity record's bytes held apart from the store: a dialog's working copy.
using ActivityImage = std::array<std::uint8_t, kActivitySize>;

enum ActivityFlag : std::uint8_t {
    Completed = 0x01,
    FixedTime = 0x02,
    Task = 0x04,
    Exception = 0x08,
    Highlighted = 0x10,
    AlarmOn = 0x20,
    AlarmAtBegin = 0x40,
    AlarmAtEnd = 0x80,
};

// The accessors are kept one to a line, so that the byte offsets read as a table.
// clang-format off
inline Handle NameHandle(const std::uint8_t* a) { return ReadWord(a, 0); }
inline MinuteOfDay PreferredBegin(const std::uint8_t* a) { return static_cast<MinuteOfDay>(ReadWord(a, 2)); }
inline std::int16_t Duration(const std::uint8_t* a) { return static_cast<std::int16_t>(ReadWord(a, 4)); }
inline MinuteOfDay Earliest(const std::uint8_t* a) { return static_cast<MinuteOfDay>(ReadWord(a, 6)); }
inline MinuteOfDay LatestEnd(const std::uint8_t* a) { return static_cast<MinuteOfDay>(ReadWord(a, 8)); }
inline Handle TaskRef(const std::uint8_t* a) { return ReadWord(a, 18); }
inline std::int8_t AlarmLead(const std::uint8_t* a) { return static_cast<std::int8_t>(a[20]); }
inline std::int8_t AlarmRepeat(const std::uint8_t* a) { return static_cast<std::int8_t>(a[21]); }
inline std::uint8_t Flags(const std::uint8_t* a) { return a[22]; }
inline DayNumber ExceptionDay(const std::uint8_t* a) { return ReadWord(a, 23); }

inline void SetNameHandle(std::uint8_t* a, Handle v) { WriteWord(a, 0, v); }
inline void SetPreferredBegin(std::uint8_t* a, MinuteOfDay v) { WriteWord(a, 2, static_cast<std::uint16_t>(v)); }
inline void SetDuration(std::uint8_t* a, std::int16_t v) { WriteWord(a, 4, static_cast<std::uint16_t>(v)); }
inline void SetEarliest(std::uint8_t* a, MinuteOfDay v) { WriteWord(a, 6, static_cast<std::uint16_t>(v)); }
inline void SetLatestEnd(std::uint8_t* a, MinuteOfDay v) { WriteWord(a, 8, static_cast<std::uint16_t>(v)); }
inline void SetTaskRef(std::uint8_t* a, Handle v) { WriteWord(a, 18, v); }
inline void SetAlarmLead(std::uint8_t* a, std::int8_t v) { a[20] = static_cast<std::uint8_t>(v); }
inline void SetAlarmRepeat(std::uint8_t* a, std::int8_t v) { a[21] = static_cast<std::uint8_t>(v); }
inline void SetFlags(std::uint8_t* a, std::uint8_t v) { a[22] = v; }
inline void SetExceptionDay(std::uint8_t* a, DayNumber v) { WriteWord(a, 23, v); }

// ---- Recurrence record: 28 bytes ----
inline constexpr std::size_t kRuleSize = 28;
using RuleImage = std::array<std::uint8_t, kRuleSize>;

enum RuleKind : std::uint8_t { EveryNDays = 1, Weekly = 2, Monthly = 4, Annually = 8 };
// Bit 31 of the monthly day set: the set names k-th weekdays instead of days of the month.
inline constexpr std::uint32_t kByWeekdays = 0x80000000u;

inline std::uint16_t RuleTaskId(const std::uint8_t* r) { return ReadWord(r, 0); }
inline std::uint8_t RuleKindOf(const std::uint8_t* r) { return r[2]; }
inline std::uint8_t RuleWeekdays(const std::uint8_t* r) { return r[3]; }
inline std::uint16_t RuleInterval(const std::uint8_t* r) { return ReadWord(r, 4); }
inline std::uint32_t RuleDaySet(const std::uint8_t* r) { return ReadLong(r, 6); }
inline DayNumber RuleFirstDay(const std::uint8_t* r) { return ReadWord(r, 10); }
inline DayNumber RuleLastDay(const std::uint8_t* r) { return ReadWord(r, 12); }
inline std::uint16_t RuleExceptionCount(const std::uint8_t* r) { return ReadWord(r, 14); }
inline LocalRef RuleExceptions(const std::uint8_t* r) { return ReadWord(r, 16); }

inline void SetRuleTaskId(std::uint8_t* r, std::uint16_t v) { WriteWord(r, 0, v); }
inline void SetRuleKind(std::uint8_t* r, std::uint8_t v) { r[2] = v; }
inline void SetRuleWeekdays(std::uint8_t* r, std::uint8_t v) { r[3] = v; }
inline void SetRuleInterval(std::uint8_t* r, std::uint16_t v) { WriteWord(r, 4, v); }
inline void SetRuleDaySet(std::uint8_t* r, std::uint32_t v) { WriteLong(r, 6, v); }
inline void SetRuleFirstDay(std::uint8_t* r, DayNumber v) { WriteWord(r, 10, v); }
inline void SetRuleLastDay(std::uint8_t* r, DayNumber v) { WriteWord(r, 12, v); }
inline void SetRuleExceptionCount(std::uint8_t* r, std::uint16_t v) { WriteWord(r, 14, v); }
inline void SetRuleExceptions(std::uint8_t* r, LocalRef v) { WriteWord(r, 16, v); }
// clang-format on

// ---- Term record: 28 bytes, a local block ----
inline constexpr std::size_t kTermSize = 28;

DayNumber TermDay(LocalRef term);
LocalRef TermEntries(LocalRef term);
LocalRef TermOwnLink(LocalRef term);
std::uint16_t TermEntryCount(LocalRef term);
std::uint16_t TermOccurrenceCount(LocalRef term);
std::uint16_t TermLineCount(LocalRef term);
LocalRef TermSelectedEntry(LocalRef term);
std::uint16_t TermChangeCount(LocalRef term);

void SetTermDay(LocalRef term, DayNumber v);
void SetTermEntries(LocalRef term, LocalRef v);
void SetTermOwnLink(LocalRef term, LocalRef v);
void SetTermEntryCount(LocalRef term, std::uint16_t v);
void SetTermOccurrenceCount(LocalRef term, std::uint16_t v);
void SetTermLineCount(LocalRef term, std::uint16_t v);
void SetTermSelectedEntry(LocalRef term, LocalRef v);
void SetTermChangeCount(LocalRef term, std::uint16_t v);

// ---- Term entries: 8-byte links of a term's entry chain ----
// item: the activity handle; extra: the begin, a signed minute of day (negative: does not fit).
inline Handle EntryActivity(LocalRef entry) {
    return LinkItem(entry);
}
inline MinuteOfDay EntryBegin(LocalRef entry) {
    return static_cast<MinuteOfDay>(LinkExtra(entry));
}
inline void SetEntryActivity(LocalRef entry, Handle activity) {
    SetLinkItem(entry, activity);
}
inline void SetEntryBegin(LocalRef entry, MinuteOfDay begin) {
    SetLinkExtra(entry, static_cast<std::uint16_t>(begin));
}

}  // namespace ov
