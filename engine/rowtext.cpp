/*
 * Builds display text from a day's chain of entries and their activity records. DayRowFormatter
 * takes the entries in chain order and carries the latest end from one call to the next, so
 * leaving one out could make later free time start too early. DayLoad walks the chain by itself,
 * and DayHeaderText words its sums. ListRowParts works from a single list link, and ListRowText
 * joins its columns at fixed widths.
 */
#include "engine/rowtext.h"

#include <cstdlib>

#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/link.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"

namespace ov {
namespace {

// " 9:00a" for a begin minute; the completed form ends in a blank.
std::string ClockText(int minute, bool trailingBlank) {
    const char* format = trailingBlank ? "%2d:%02d%c " : "%2d:%02d%c";
    // Minutes count from 1 at midnight, so 541 is 9:00: 540 / 60 gives the hour and 540 % 60 the
    // minutes.
    return FormatText(format, ClockMinutes12(minute - 1) / 60, (minute - 1) % 60,
                      AmPmLetter(static_cast<MinuteOfDay>(minute)));
}

struct ActivityFields {
    std::string name;
    std::uint8_t flags = 0;
    int duration = 0;
};

// Copies what the rows need, so that the record is unlocked again before any text is made.
ActivityFields ReadActivity(Handle activity) {
    const std::uint8_t* record = LockRecord(activity);
    ActivityFields fields{ReadName(NameHandle(record)), Flags(record), Duration(record)};
    UnlockRecord(activity);
    return fields;
}

}  // namespace

std::string KindSuffix(std::uint8_t flags) {
    if (flags & Task) return " -r";
    if (flags & Exception) return " -rx";
    return "";
}

std::string AlarmSuffix(std::uint8_t flags) {
    return (flags & AlarmOn) ? " -a" : "";
}

DayRowFormatter::FreeSpan DayRowFormatter::FreeAfter(LocalRef entry, int duration) {
    // Only the head has no previous link, so this is the day's first entry: the run starts anew
    // and one formatter can serve several days.
    if (LinkPrevious(LinkPrevious(entry)) == 0) freeRunEnd_ = 0;
    const LocalRef next = LinkNext(entry);
    // An entry at 541 lasting 120 ends at 661; a following one at 571 lasting 30 leaves the run at
    // 661, not 601.
    freeRunEnd_ = std::max(std::abs(EntryBegin(entry)) + duration, freeRunEnd_);
    // Without a next entry `until` is 0, so Exists() is false and the last entry gets no free row.
    return FreeSpan{freeRunEnd_, next != 0 ? std::abs(EntryBegin(next)) : 0};
}

// Also moves freeRunEnd_ on, so a later Format call takes the uncounted text rows before it into
// account.
bool DayRowFormatter::HasFreeRow(LocalRef entry) {
    const Handle activity = EntryActivity(entry);
    const int duration = Duration(LockRecord(activity));
    UnlockRecord(activity);
    return FreeAfter(entry, duration).Exists();
}

EntryRows DayRowFormatter::Format(LocalRef entry) {
    ActivityFields activity = ReadActivity(EntryActivity(entry));
    const FreeSpan free = FreeAfter(entry, activity.duration);
    EntryRows rows;
    rows.begin = EntryBegin(entry);
    rows.duration = activity.duration;
    int begin = std::abs(rows.begin);
    int end = begin + activity.duration;

    bool completed = (activity.flags & Completed) != 0;
    rows.time = begin != 0 ? ClockText(begin, completed) : FormatText("%2d:%02d%c ", 0, 0, ' ');
    // A negative begin marks an entry that does not fit; its magnitude is still the time shown.
    rows.timeGreyed = rows.begin < 0;
    rows.description = activity.name + KindSuffix(activity.flags) + AlarmSuffix(activity.flags) +
                       " (" + FormatDuration(end - begin) + ")";
    if (completed) {
        rows.descriptionFont = RowFont::StruckOut;
    } else {
        if (activity.flags & FixedTime) rows.timeFont = RowFont::Underlined;
        if (activity.flags & Highlighted) rows.descriptionFont = RowFont::Underlined;
    }

    if (free.Exists()) {
        rows.hasFreeRow = true;
        rows.freeBegin = free.from;
        rows.freeTime = ClockText(free.from, false);
        rows.freeDescription = "FREE (" + FormatDuration(free.until - free.from) + ")";
        rows.freeRow = rows.freeTime + " " + rows.freeDescription;
    }
    return rows;
}

DayLoadFigures DayLoad(LocalRef entryChain) {
    DayLoadFigures load;
    int previousEnd = 0;
    for (LocalRef entry = LinkNext(entryChain); entry != 0; entry = LinkNext(entry)) {
        int begin = EntryBegin(entry);
        // Entries marked as not fitting and those without a begin add nothing to any figure.
        if (begin <= 0) continue;
        const std::uint8_t* record = LockRecord(EntryActivity(entry));
        int duration = Duration(record);
        UnlockRecord(EntryActivity(entry));
        // Time before the first counted entry is not free. Entries at 541 for 60 and at 661 for 30
        // give busy 90, free 60 and full 90 * 100 / 150 = 60.
        if (load.count > 0 && begin > previousEnd) load.free += begin - previousEnd;
        ++load.count;
        load.busy += duration;
        previousEnd = begin + duration;
    }
    // With nothing busy the divisor could be 0, so `full` stays 0.
    if (load.busy >= 1) {
        load.full =
            static_cast<int>(static_cast<std::int32_t>(load.busy) * 100 / (load.busy + load.free));
    }
    return load;
}

std::string DayHeaderText(DayNumber day, LocalRef term, DateStyle style) {
    std::string text =
        (style == DateStyle::Short ? FormatShortWeekdayDate(day) : FormatLongDate(day)) + " *";
    if (day != Today) {
        int distance = static_cast<int>(day) - static_cast<int>(Today);
        // Takes off the " *" added above, which is for today alone; three days ahead then reads "
        // <+3>".
        text.resize(text.size() - 2);
        text += FormatText(" <%c%d>", distance < 0 ? '-' : '+', std::abs(distance));
    }
    DayLoadFigures load = term != 0 ? DayLoad(TermEntries(term)) : DayLoadFigures{};
    // Only a past day without counted entries is called archived; today or a later day shows its
    // zero count.
    if (load.count != 0 || day >= Today) {
        text += FormatText(" %d even%s", load.count, load.count == 1 ? "t" : "ts");
        text += " occupying " + FormatDuration(load.busy) + " ";
        if (load.count > 1) {
            text +=
                "(" + FormatDuration(load.free) + " free) " + FormatText("%02d%% full", load.full);
        }
    } else {
        text += " * Archived *";
    }
    return text;
}

ListRowColumns ListRowParts(LocalRef link) {
    ActivityFields activity = ReadActivity(LinkItem(link));
    DayNumber day = LinkExtra(link);
    std::string rest = activity.name + " (" + FormatDuration(activity.duration) + ")";
    if (day == kTaskSlot) return ListRowColumns{"", "-r", rest};
    std::string date = FormatDatePadded(day);
    // The padding goes because the columns are placed separately; ListRowText pads to eight again.
    date.erase(0, date.find_first_not_of(' '));
    return ListRowColumns{WeekdayAbbrev(day), date, rest};
}

std::string ListRowText(LocalRef link) {
    const ListRowColumns row = ListRowParts(link);
    return FormatText("%3s %8s  ", row.weekday.c_str(), row.date.c_str()) + row.rest;
}

std::string ListTitle(DayNumber day, MinuteOfDay minute) {
    return "List of " + CountText(ActivityCount, "activity", "activities") +
           FormatText(" - %s %.3s %s", FormatTime(minute).c_str(), WeekdayName(day).c_str(),
                      FormatDate(day).c_str());
}

std::string SchedulesTitle(DayNumber day, MinuteOfDay minute) {
    return FormatText("Schedules - %s %.3s %s", FormatTime(minute).c_str(),
                      WeekdayName(day).c_str(), FormatDate(day).c_str());
}

}  // namespace ov
