#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Data file images composed field by field, for the tests and the benchmark's generator.
// Counts are derived from the contents unless a test overrides them.
namespace ov::test {

struct ActivityImage {
    std::string title = "a";
    std::uint16_t preferredBegin = 0;
    std::uint16_t duration = 10;
    std::uint16_t earliest = 0;
    std::uint16_t latestEnd = 0;
    std::uint16_t taskRef = 0;
    std::int8_t alarmLead = 0;
    std::int8_t alarmRepeat = 0;
    std::uint8_t flags = 0;
    std::uint16_t exceptionDay = 0;
    std::array<std::uint8_t, 8> reserved{};
    std::uint16_t reservedTail = 0;
    // Replaces the length word only; the title is still written whole, so the two can disagree.
    std::optional<std::uint16_t> nameLength;
};

struct RuleImage {
    std::uint16_t id = 1;
    std::uint8_t kind = 1;
    std::uint8_t weekdays = 0;
    std::uint16_t interval = 1;
    std::uint32_t daySet = 0;
    std::uint16_t firstDay = 0;
    std::uint16_t lastDay = 0;
    // Decides whether exceptionDays are written, so filling the vector alone does not put days in
    // the file.
    bool hasExceptionList = false;
    std::vector<std::uint16_t> exceptionDays;
    std::optional<std::uint16_t> exceptionCount;
    std::array<std::uint8_t, 10> reserved{};
};

struct TaskImage {
    ActivityImage activity;
    RuleImage rule;
};

struct EntryImage {
    std::uint16_t taskId = 0;  // 0: an activity of the entry's own
    std::int16_t begin = 0;
    // Written only when taskId is 0.
    ActivityImage activity;
};

struct TermImage {
    std::uint16_t day = 0;
    std::vector<EntryImage> entries;
    std::uint16_t lineCount = 0;
    std::uint16_t changeCount = 0;
    std::uint16_t reserved = 0;
    std::optional<std::uint16_t> entryCount;
    std::optional<std::uint16_t> occurrenceCount;
};

struct FileImage {
    std::uint16_t magic = 12960;
    std::uint16_t version = 20;
    std::uint16_t creatorRevision = 207;
    std::uint16_t firstSaveDay = 0;
    std::uint16_t lastSaveDay = 17003;
    std::uint16_t lastSaveMinute = 721;
    // Fills the reserved stretches of the header; a nonzero value shows whether a reader depends
    // on them being zero.
    std::uint8_t reservedFill = 0;
    // Filled in declaration order: title, preferredBegin, duration, earliest, latestEnd.
    // Reordering ActivityImage's fields would silently shift these values.
    ActivityImage assumptions{"", 0, 10, 421, 1381};
    std::vector<TaskImage> tasks;
    std::vector<TermImage> terms;
    std::optional<std::uint16_t> taskCount;
    std::optional<std::uint16_t> termCount;

    std::vector<std::uint8_t> Bytes() const;
};

// What earlier builds saved once an exception had come to equal its task on a day the task's
// rule no longer gives: "Walk", fixed at 9:00 for 30 minutes, weekly on Mondays from `monday`,
// with plain occurrences on that Monday, on the Tuesday after it and on the next Monday.
FileImage OffRuleOccurrenceImage(std::uint16_t monday);

void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t word);
void AppendActivity(std::vector<std::uint8_t>& out, const ActivityImage& a, bool withName);

// A version 1.x record of 86 bytes.
struct OldRecordImage {
    std::uint16_t kindAndDay = 0;
    std::uint16_t begin = 0;
    std::uint16_t earliest = 0;
    std::uint16_t latestEnd = 0;
    std::uint16_t duration = 10;
    std::uint16_t firstDay = 0;
    std::uint16_t day = 0;
    std::uint16_t lastDay = 32508;
    // At most 65 characters reach the file.
    std::string name = "old";
};

std::vector<std::uint8_t> OldFileBytes(std::uint16_t version, std::uint16_t lastSave,
                                       const std::vector<OldRecordImage>& records);

}  // namespace ov::test
