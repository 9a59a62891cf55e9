#pragma once

#include <array>
#include <cstdint>

#include "foundation/types.h"

// The store's program-wide state: the three chains, the counts, the assumptions record and
// the data file's header record, which lives in memory between load and save.
namespace ov {

inline constexpr std::size_t kHeaderSize = 655;

// Fields of the header record by offset.
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kVersionOffset = 2;
inline constexpr std::size_t kWriterRevisionOffset = 4;
inline constexpr std::size_t kCreatorRevisionOffset = 6;
inline constexpr std::size_t kTermCountOffset = 0x65;
inline constexpr std::size_t kTaskCountOffset = 0x67;
inline constexpr std::size_t kConversionDayOffset = 0x6D;
inline constexpr std::size_t kFirstSaveDayOffset = 0x6F;
inline constexpr std::size_t kLastSaveDayOffset = 0x71;
inline constexpr std::size_t kLastSaveMinuteOffset = 0xA1;

inline LocalRef TermChain = 0;  // head of the day schedules, in day order
inline LocalRef TaskChain = 0;  // head of the tasks, in title order
namespace detail {
// The head of the activity list, read through ActivityList() (store/actchain.h), which puts
// what the loader added into order first.
inline LocalRef activityListHead = 0;
}  // namespace detail
inline LocalRef Assumptions = 0;  // local 27-byte record of the defaults for new activities
inline std::uint16_t ActivityCount = 0;
inline std::array<std::uint8_t, kHeaderSize> DataHeader{};

// Header fields the program reads or keeps current.
std::uint16_t TaskCount();
void SetTaskCount(std::uint16_t count);
DayNumber HeaderFirstSaveDay();
DayNumber HeaderLastSaveDay();
MinuteOfDay HeaderLastSaveMinute();

// Start-up: the assumptions record ("Couldn't allocate assumptions" when it cannot be had) and
// the three empty chains. Returns 1, or 0 with the status flag set.
int InitialiseStore(Status& status);
// Gives the assumptions record the built-in defaults: 10 minutes, 7:00 to 23:00.
void SetDefaultAssumptions();
// Forgets the whole store and frees both heaps (tests and the fuzzer).
void ResetStore();

}  // namespace ov
