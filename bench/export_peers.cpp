// Writes the activities and rules of a data file for two terminal calendars, so that the
// scheduler's agenda can be timed against theirs on the same data:
//   export_peers DATA_FILE OUTPUT_DIR  ->  OUTPUT_DIR/calcurse/apts and OUTPUT_DIR/reminders
// Every day gets the same events in all three programs. Tasks begin at 8:00 there (the
// scheduler floats them); one-off activities and changed occurrences begin where the data file
// last placed them. A rule that either calendar cannot express ends the export with status 1.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafile/pakload.h"
#include "engine/betasche.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/state.h"
#include "store/utilacts.h"
#include "tools/toolargs.h"

namespace {

using namespace ov;

// Loads one data file into the global store and writes it out in two text formats side by side. A
// first pass over the task chain turns each repeating rule into remind lines and calcurse items; a
// second pass over the stored days writes the entries that are not plain task occurrences as
// single events. Both passes go through one object that holds the two output streams, so an event
// reaches both files or neither. A rule outside what both formats can say ends the process from
// wherever it is found.
constexpr const char* kUsage =
    "usage: export_peers DATA_FILE OUTPUT_DIR\n"
    "Writes the activities of DATA_FILE for two terminal calendars: OUTPUT_DIR/calcurse/apts\n"
    "and OUTPUT_DIR/reminders. A rule that either calendar cannot express ends it with 1.\n";
// Indexed by Weekday's number, 0 for Sunday; the same number goes into calcurse's w0 to w6.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string Slashed(DayNumber day) {
    CalendarDate d = DayNumberToDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month, d.day, d.year);
    return text;
}

std::string Dashed(DayNumber day) {
    CalendarDate d = DayNumberToDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// Minutes of the day count from 1, so 481 is 08:00 and 1440 is 23:59. The remainder by 24 turns
// 1441 into 00:00.
std::string Clock(int minuteOfDay) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (minuteOfDay - 1) / 60 % 24,
                  (minuteOfDay - 1) % 60);
    return text;
}

// Takes a plain count of minutes, not a minute of the day, so nothing is subtracted: 90 gives
// 1:30.
std::string Length(int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    return text;
}

// Callers rely on this not returning: they go on as if the rule had passed. Output from a refused
// run is incomplete.
[[noreturn]] void Refuse(const std::string& title) {
    std::fprintf(stderr, "export_peers: the rule of \"%s\" cannot be written for both calendars\n",
                 title.c_str());
    std::exit(1);
}

// A copy of what the export needs from a task, usable after the record and the rule are unlocked.
struct Rule : RuleFields {
    std::string title;
    int duration = 0;
    std::vector<DayNumber> skipped;  // changed and cancelled occurrences
};

// Works in two locked stretches: the activity record gives the duration, the title and the rule's
// handle, and is unlocked before the rule itself is locked.
Rule ReadRule(Handle task) {
    Rule rule;
    const std::uint8_t* record = LockRecord(task);
    rule.duration = Duration(record);
    const Handle ruleHandle = TaskRef(record);
    rule.title = ReadName(NameHandle(record));
    UnlockRecord(task);
    const std::uint8_t* bytes = LockRule(ruleHandle);
    // Assigns the inherited part alone, so the title and duration read above survive.
    static_cast<RuleFields&>(rule) = ReadRuleFields(bytes);
    // An interval of 0 is taken as 1, since the repeat counts written later are built from it.
    rule.interval = std::max<std::uint16_t>(rule.interval, 1);
    const LocalRef exceptions = RuleExceptions(bytes);
    // The reference names the head of the chain, which holds no day itself; 0 means that the rule
    // has no chain.
    for (LocalRef x = exceptions != 0 ? LinkNext(exceptions) : 0; x != 0; x = LinkNext(x))
        rule.skipped.push_back(LinkItem(x));
    UnlockRule(ruleHandle);
    // The first day anchors every repetition written below, and no end date is ever written, so a
    // rule without the one or with the other is refused.
    if (rule.firstDay == 0 || rule.lastDay != 0) Refuse(rule.title);
    return rule;
}

// The first day from the rule's first day on that `matches`.
template <typename Match>
DayNumber FirstDayThat(const Rule& rule, Match matches) {
    // The search has no limit of its own, so the test must hold on some later day, as one for the
    // 31st does within about two months.
    DayNumber day = rule.firstDay;
    while (!matches(day))
        ++day;
    return day;
}

struct Peers {
    std::ofstream calcurse;
    std::ofstream remind;

    void OneOff(DayNumber day, int begin, int duration, const std::string& title) {
        // calcurse is given an end and remind a length. The end stops at 23:59 to stay on the day
        // it is written with: 23:00 (1381) plus 120 minutes would be 1501 and becomes 1440, while
        // remind still gets 2:00.
        int end = std::min(begin + duration, 1440);
        calcurse << Slashed(day) << " @ " << Clock(begin) << " -> " << Slashed(day) << " @ "
                 << Clock(end) << " |" << title << "\n";
        remind << "REM " << Dashed(day) << " AT " << Clock(begin) << " DURATION "
               << Length(duration) << " MSG " << title << "\n";
    }

    // One calcurse item from `start`, repeating as `repetition` says ("1W w1 w2", "3D", ...).
    void CalcurseItem(const Rule& rule, DayNumber start, const std::string& repetition) {
        // 481 is 08:00 as a minute of the day, so a task of 90 minutes ends at 571, written 09:30.
        // Skipped days follow the repetition inside the braces, each with its own exclamation
        // mark.
        calcurse << Slashed(start) << " @ 08:00 -> " << Slashed(start) << " @ "
                 << Clock(481 + rule.duration) << " {" << repetition;
        for (DayNumber day : rule.skipped)
            calcurse << " !" << Slashed(day);
        calcurse << "} |" << rule.title << "\n";
    }

    // One remind line: "REM", the trigger, and the rule's time, exclusions and message.
    void RemindItem(const Rule& rule, const std::string& trigger) {
        // Two skipped days give two trigdate() comparisons joined by &&; with none, the whole
        // SATISFY clause is left out.
        std::string satisfy;
        for (DayNumber day : rule.skipped)
            satisfy += (satisfy.empty() ? "" : " && ") + std::string("trigdate() != '") +
                       Dashed(day) + "'";
        remind << "REM " << trigger << " AT 08:00 DURATION " << Length(rule.duration)
               << (satisfy.empty() ? "" : " SATISFY [" + satisfy + "]") << " MSG " << rule.title
               << "\n";
    }

    void Task(Handle task) {
        const Rule rule = ReadRule(task);
        if ((rule.kind & EveryNDays) != 0) return EveryNDaysTask(rule);
        if ((rule.kind & Weekly) != 0) return WeeklyTask(rule);
        // The two kinds handled above can carry an interval; from here on just 1 can be written.
        // What is not monthly after this is exported as annual, on the first day's date.
        if (rule.interval != 1) Refuse(rule.title);
        if ((rule.kind & Monthly) != 0) return MonthlyTask(rule);
        const CalendarDate start = DayNumberToDate(rule.firstDay);
        RemindItem(rule, std::to_string(start.day) + " " + kMonthAbbreviations[start.month - 1] +
                             " FROM " + Dashed(rule.firstDay));
        CalcurseItem(rule, rule.firstDay, "1Y");
    }

    void EveryNDaysTask(const Rule& rule) {
        RemindItem(rule, Dashed(rule.firstDay) + " *" + std::to_string(rule.interval));
        CalcurseItem(rule, rule.firstDay, std::to_string(rule.interval) + "D");
    }

    // Weeks are counted from the first day; on one weekday that is every n weeks from the
    // first occurrence.
    void WeeklyTask(const Rule& rule) {
        const auto onDay = [&](DayNumber day) {
            return (rule.weekdays & (1 << Weekday(day))) != 0;
        };
        const DayNumber start = FirstDayThat(rule, onDay);
        if (rule.interval > 1) {
            // Clearing the lowest set bit leaves something when several weekdays are chosen: 0x0A
            // (Monday, Wednesday) leaves 0x08 and is refused, 0x02 leaves 0. A count of days from
            // one start reaches a single weekday.
            if ((rule.weekdays & (rule.weekdays - 1)) != 0) Refuse(rule.title);
            // Every second week becomes *14 for remind, which counts days, and 2W for calcurse.
            RemindItem(rule, Dashed(start) + " *" + std::to_string(7 * rule.interval));
            CalcurseItem(rule, start, std::to_string(rule.interval) + "W");
            return;
        }
        std::string days;
        std::string calcurseDays;
        for (int w = 0; w < 7; ++w) {
            if ((rule.weekdays & (1 << w)) == 0) continue;
            days += std::string(kDayNames[w]) + " ";
            calcurseDays += " w" + std::to_string(w);
        }
        // Weekdays 0x0A give "Mon Wed FROM" the first day here and "1W w1 w3" below. remind finds
        // the first match itself, while calcurse is handed a start that already is an occurrence.
        RemindItem(rule, days + "FROM " + Dashed(rule.firstDay));
        CalcurseItem(rule, start, "1W" + calcurseDays);
    }

    // One item per chosen day of the month, or per chosen k-th weekday ("1st" to "4th").
    void MonthlyTask(const Rule& rule) {
        const bool byWeekday = (rule.daySet & kByWeekdays) != 0;
        if (byWeekday && rule.weekdays != 0) Refuse(rule.title);
        // Bits 0 to 30 stand for the 1st to the 31st, or bits 0 to 27 for seven weekdays in each
        // of four weeks.
        for (int bit = 0; bit < (byWeekday ? 28 : 31); ++bit) {
            if ((rule.daySet & (1u << bit)) == 0) continue;
            if (!byWeekday) {
                const auto onDate = [&](DayNumber day) {
                    return DayNumberToDate(day).day == bit + 1;
                };
                RemindItem(rule, std::to_string(bit + 1) + " FROM " + Dashed(rule.firstDay));
                CalcurseItem(rule, FirstDayThat(rule, onDate), "1M");
                continue;
            }
            // Bit 16 gives k = 3 and w = 2, the third Tuesday. remind gets "Tue 15", the first
            // Tuesday from the 15th on, and calcurse gets w23.
            const int k = bit / 7 + 1;
            const int w = bit % 7;
            const auto onKthWeekday = [&](DayNumber day) {
                return Weekday(day) == w && WeekOfMonth(DayNumberToDate(day).day) == k;
            };
            RemindItem(rule, std::string(kDayNames[w]) + " " + std::to_string((k - 1) * 7 + 1) +
                                 " FROM " + Dashed(rule.firstDay));
            // calcurse names the k-th weekday w of a month as w + 7k.
            CalcurseItem(rule, FirstDayThat(rule, onKthWeekday),
                         "1M w" + std::to_string(w + 7 * k));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = ov::tools::ToolArguments(argc, argv, 2, kUsage);
    const std::string& file = arguments[0];
    const std::string& outputDirectory = arguments[1];
    // Opening an output stream does not create directories, so this has to come before the streams
    // are made.
    std::filesystem::create_directories(outputDirectory + "/calcurse");
    Status status = 0;
    ConnectEngine();
    InitialiseStore(status);
    // Whatever the given file is called, it answers to the one name the loader asks for; other
    // names are reported as not found.
    FileLocator locate{[&](const std::string& name) -> std::optional<std::string> {
                           return name == "TIMEDATA.PAK" ? std::optional(file) : std::nullopt;
                       },
                       "."};
    DataFile data = LocateDataFile(locate);
    if (LoadDataFile(data, locate, status) == 0) return 1;

    Peers peers{std::ofstream(outputDirectory + "/calcurse/apts"),
                std::ofstream(outputDirectory + "/reminders")};
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
        peers.Task(LinkItem(link));
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        for (LocalRef entry = LinkNext(TermEntries(term)); entry != 0; entry = LinkNext(entry)) {
            Handle activity = EntryActivity(entry);
            const std::uint8_t* record = LockRecord(activity);
            // An occurrence still flagged as a task is covered by its rule from the first pass. A
            // changed one lacks the flag and is written here, its rule having excluded that day.
            bool own = (Flags(record) & Task) == 0;
            int duration = Duration(record);
            std::string title = ReadName(NameHandle(record));
            UnlockRecord(activity);
            // The stored begin can be negative, and its size is the minute of the day.
            if (own) peers.OneOff(TermDay(term), std::abs(EntryBegin(entry)), duration, title);
        }
    }
    return 0;
}
