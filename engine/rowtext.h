#pragma once

#include <string>

#include "foundation/types.h"

// The texts of a day's rows, as the schedule windows, printing and the terminal agenda show
// them: each entry gives an entry row and, when time is free before the next entry, a
// free-time row.
namespace ov {

enum class RowFont { Normal, StruckOut, Underlined };

struct EntryRows {
    std::string time;         // the begin, " 9:00a"
    bool timeGreyed = false;  // the entry does not fit: greyed on screen, omitted in print
    RowFont timeFont = RowFont::Normal;
    std::string description;  // "Title -r -a (1:00)"
    RowFont descriptionFont = RowFont::Normal;
    bool hasFreeRow = false;
    std::string freeRow;          // "10:00a FREE (:30)"
    std::string freeTime;         // its time, "10:00a"
    std::string freeDescription;  // the rest, "FREE (:30)"
    int freeBegin = 0;            // the minute the free time begins, as a MinuteOfDay
    MinuteOfDay begin = 0;
    int duration = 0;
};

// Walks one day's entries in order; remembers the latest end seen so far, so that free time
// starts only after everything before it has ended.
class DayRowFormatter {
  public:
    EntryRows Format(LocalRef entry);
    // Only whether Format would give the entry a free-time row, without making any text:
    // for the entries a window counts but does not show.
    bool HasFreeRow(LocalRef entry);

  private:
    // The free time after an entry: from the latest end so far to the next entry's begin.
    struct FreeSpan {
        int from;
        int until;
        bool Exists() const { return from != 0 && from < until; }
    };
    FreeSpan FreeAfter(LocalRef entry, int duration);

    int freeRunEnd_ = 0;
};

std::string KindSuffix(std::uint8_t flags);
std::string AlarmSuffix(std::uint8_t flags);

struct DayLoadFigures {
    int count = 0;
    int busy = 0;
    int free = 0;
    int full = 0;
};
DayLoadFigures DayLoad(LocalRef entryChain);
// The date of a day's header: "Tuesday 7/21/26" alone, "Tue 7/21/26" beside other days.
enum class DateStyle { Long, Short };
// Line 0 of a day: its date, then its distance from today or " *", then its load.
std::string DayHeaderText(DayNumber day, LocalRef term, DateStyle style);

// A row of the activities list: "Mon  7/20/26  Title (1:00)", or "          -r  Title (1:00)"
// for a recurring task. On screen its columns stand at fixed places: the weekday, the date
// (right-aligned; "-r" for a task) and the rest.
struct ListRowColumns {
    std::string weekday;  // "Mon"; empty for a task
    std::string date;     // "7/20/26", or "-r"
    std::string rest;     // "Title (1:00)"
};
ListRowColumns ListRowParts(LocalRef activityListLink);
std::string ListRowText(LocalRef activityListLink);
std::string ListTitle(DayNumber day, MinuteOfDay minute);
std::string SchedulesTitle(DayNumber day, MinuteOfDay minute);

}  // namespace ov
