/*
 * Builds the bytes of a data file from the image structs by appending one field after another to a
 * single growing vector, low byte first. Nothing is padded or patched afterwards, so the order and
 * width of the appends fix the offset of everything behind them. A task is an activity followed by
 * its rule; a term is a fixed head followed by its entries. Override values go out unchecked, so
 * an image can claim more items than it holds.
 */
#include "tests/support/datafile_image.h"

#include <algorithm>

namespace ov::test {
namespace {

void AppendByte(std::vector<std::uint8_t>& out, std::uint8_t byte) {
    out.push_back(byte);
}

void AppendZeros(std::vector<std::uint8_t>& out, std::size_t count, std::uint8_t fill = 0) {
    out.insert(out.end(), count, fill);
}

void AppendRule(std::vector<std::uint8_t>& out, const RuleImage& r) {
    AppendWord(out, r.id);
    AppendByte(out, r.kind);
    AppendByte(out, r.weekdays);
    AppendWord(out, r.interval);
    // The low half goes first, so the two words form one little-endian 32-bit value: 0x00010002
    // becomes 02 00 01 00.
    AppendWord(out, static_cast<std::uint16_t>(r.daySet & 0xFFFF));
    AppendWord(out, static_cast<std::uint16_t>(r.daySet >> 16));
    AppendWord(out, r.firstDay);
    AppendWord(out, r.lastDay);
    // The count is written even when no list follows: an override of 3 with hasExceptionList false
    // gives 3, then 0, and no days.
    AppendWord(out, r.exceptionCount.value_or(static_cast<std::uint16_t>(r.exceptionDays.size())));
    AppendWord(out, r.hasExceptionList ? 1 : 0);
    out.insert(out.end(), r.reserved.begin(), r.reserved.end());
    if (r.hasExceptionList)
        for (std::uint16_t day : r.exceptionDays)
            AppendWord(out, day);
}

void AppendTerm(std::vector<std::uint8_t>& out, const TermImage& t) {
    // Entries naming a task by a nonzero id are the occurrences; an entry with id 0 adds to the
    // entry count alone.
    auto occurrences = static_cast<std::uint16_t>(std::count_if(
        t.entries.begin(), t.entries.end(), [](const EntryImage& e) { return e.taskId != 0; }));
    AppendWord(out, t.day);
    AppendWord(out, 0);
    AppendWord(out, 0);
    AppendWord(out, t.entryCount.value_or(static_cast<std::uint16_t>(t.entries.size())));
    AppendWord(out, t.occurrenceCount.value_or(occurrences));
    AppendWord(out, t.reserved);
    AppendWord(out, t.lineCount);
    AppendWord(out, 0);
    AppendWord(out, t.changeCount);
    AppendZeros(out, 10);
    for (const EntryImage& e : t.entries) {
        AppendWord(out, e.taskId);
        AppendWord(out, static_cast<std::uint16_t>(e.begin));
        // Entries differ in length: four bytes for an occurrence, and 27 more plus the title for
        // an entry with its own activity.
        if (e.taskId == 0) AppendActivity(out, e.activity, true);
    }
}

}  // namespace

void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
}

void AppendActivity(std::vector<std::uint8_t>& out, const ActivityImage& a, bool withName) {
    // Without a name the length is 0 even if nameLength is set, which leaves just the 27 fixed
    // bytes.
    AppendWord(out,
               withName ? a.nameLength.value_or(static_cast<std::uint16_t>(a.title.size())) : 0);
    AppendWord(out, a.preferredBegin);
    AppendWord(out, a.duration);
    AppendWord(out, a.earliest);
    AppendWord(out, a.latestEnd);
    out.insert(out.end(), a.reserved.begin(), a.reserved.end());
    AppendWord(out, a.taskRef);
    AppendByte(out, static_cast<std::uint8_t>(a.alarmLead));
    AppendByte(out, static_cast<std::uint8_t>(a.alarmRepeat));
    AppendByte(out, a.flags);
    AppendWord(out, a.exceptionDay);
    AppendWord(out, a.reservedTail);
    if (withName) out.insert(out.end(), a.title.begin(), a.title.end());
}

std::vector<std::uint8_t> FileImage::Bytes() const {
    std::vector<std::uint8_t> out;
    AppendWord(out, magic);
    AppendWord(out, version);
    AppendWord(out, 207);
    AppendWord(out, creatorRevision);
    AppendZeros(out, 93, reservedFill);
    // The terms are counted before the tasks, although the tasks themselves are written first
    // below.
    AppendWord(out, termCount.value_or(static_cast<std::uint16_t>(terms.size())));
    AppendWord(out, taskCount.value_or(static_cast<std::uint16_t>(tasks.size())));
    AppendZeros(out, 4, reservedFill);
    AppendWord(out, 0);
    AppendWord(out, firstSaveDay);
    AppendWord(out, lastSaveDay);
    AppendZeros(out, 46, reservedFill);
    AppendWord(out, lastSaveMinute);
    // This fill brings the header to 655 bytes, the offset at which the assumptions begin.
    AppendZeros(out, 492, reservedFill);
    AppendActivity(out, assumptions, false);
    for (const TaskImage& t : tasks) {
        AppendActivity(out, t.activity, true);
        AppendRule(out, t.rule);
    }
    for (const TermImage& t : terms)
        AppendTerm(out, t);
    return out;
}

std::vector<std::uint8_t> OldFileBytes(std::uint16_t version, std::uint16_t lastSave,
                                       const std::vector<OldRecordImage>& records) {
    std::vector<std::uint8_t> out;
    AppendWord(out, version);
    AppendWord(out, 0);
    AppendWord(out, lastSave);
    AppendWord(out, static_cast<std::uint16_t>(records.size()));
    AppendZeros(out, 86);
    for (const OldRecordImage& r : records) {
        for (std::uint16_t word : {r.kindAndDay, r.begin, std::uint16_t{0}, r.earliest, r.latestEnd,
                                   r.duration, r.firstDay, std::uint16_t{0}, r.day, r.lastDay})
            AppendWord(out, word);
        // Keeping at most 65 characters leaves at least one zero in the 66-byte name field. With
        // the ten words before it the record is 20 + 66 = 86 bytes; "old" is followed by 63 zeros.
        std::string name = r.name.substr(0, 65);
        out.insert(out.end(), name.begin(), name.end());
        AppendZeros(out, 66 - name.size());
    }
    return out;
}

FileImage OffRuleOccurrenceImage(std::uint16_t monday) {
    FileImage image;
    image.lastSaveDay = monday;
    image.lastSaveMinute = 361;
    TaskImage walk;
    // Minutes count from one, so 9:00 is 9 * 60 + 1 = 541.
    walk.activity = {"Walk", 541, 30, 0, 0, 0, 0, 0, 0x04 | 0x02};
    walk.rule = {1, 2, 0x02, 1, 0, monday, 0, true};
    image.tasks = {walk};
    for (int day : {0, 1, 7})
        image.terms.push_back({static_cast<std::uint16_t>(monday + day), {{1, 541, {}}}});
    return image;
}

}  // namespace ov::test
