#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/link.h"
#include "foundation/record.h"
#include "foundation/types.h"
#include "store/dayindex.h"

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

// The six fields that say on which days a task occurs, held apart from a record: a rule being
// made (by an import, a tool, a test) or read whole.
struct RuleFields {
    std::uint8_t kind = EveryNDays;
    std::uint8_t weekdays = 0;
    std::uint16_t interval = 1;
    std::uint32_t daySet = 0;
    DayNumber firstDay = 0;
    DayNumber lastDay = 0;
};

inline RuleFields ReadRuleFields(const std::uint8_t* r) {
    return RuleFields{RuleKindOf(r), RuleWeekdays(r), RuleInterval(r),
                      RuleDaySet(r), RuleFirstDay(r), RuleLastDay(r)};
}
inline void WriteRuleFields(std::uint8_t* r, const RuleFields& fields) {
    SetRuleKind(r, fields.kind);
    SetRuleWeekdays(r, fields.weekdays);
    SetRuleInterval(r, fields.interval);
    SetRuleDaySet(r, fields.daySet);
    SetRuleFirstDay(r, fields.firstDay);
    SetRuleLastDay(r, fields.lastDay);
}

// ---- Term record: 28 bytes, a local block ----
inline constexpr std::size_t kTermSize = 28;

namespace detail {
inline std::uint16_t TermWord(LocalRef term, std::size_t offset) {
    return ReadWord(LocalBytes(term), offset);
}
inline void SetTermWord(LocalRef term, std::size_t offset, std::uint16_t value) {
    WriteWord(LocalBytes(term), offset, value);
}
}  // namespace detail

// One to a line, as the activity record's; what may make a term droppable (its counts) marks
// its day for the next purge.
// clang-format off
inline DayNumber TermDay(LocalRef t) { return detail::TermWord(t, 0); }
inline LocalRef TermEntries(LocalRef t) { return detail::TermWord(t, 2); }
inline LocalRef TermOwnLink(LocalRef t) { return detail::TermWord(t, 4); }
inline std::uint16_t TermEntryCount(LocalRef t) { return detail::TermWord(t, 6); }
inline std::uint16_t TermOccurrenceCount(LocalRef t) { return detail::TermWord(t, 8); }
inline std::uint16_t TermLineCount(LocalRef t) { return detail::TermWord(t, 12); }
inline LocalRef TermSelectedEntry(LocalRef t) { return detail::TermWord(t, 14); }
inline std::uint16_t TermChangeCount(LocalRef t) { return detail::TermWord(t, 16); }

inline void SetTermDay(LocalRef t, DayNumber v) { detail::SetTermWord(t, 0, v); }
inline void SetTermEntries(LocalRef t, LocalRef v) { detail::SetTermWord(t, 2, v); }
inline void SetTermOwnLink(LocalRef t, LocalRef v) { detail::SetTermWord(t, 4, v); }
inline void SetTermEntryCount(LocalRef t, std::uint16_t v) { detail::SetTermWord(t, 6, v); MarkForPurge(TermDay(t)); }
inline void SetTermOccurrenceCount(LocalRef t, std::uint16_t v) { detail::SetTermWord(t, 8, v); MarkForPurge(TermDay(t)); }
inline void SetTermLineCount(LocalRef t, std::uint16_t v) { detail::SetTermWord(t, 12, v); }
inline void SetTermSelectedEntry(LocalRef t, LocalRef v) { detail::SetTermWord(t, 14, v); }
inline void SetTermChangeCount(LocalRef t, std::uint16_t v) { detail::SetTermWord(t, 16, v); MarkForPurge(TermDay(t)); }
// clang-format on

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
