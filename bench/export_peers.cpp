// Writes the activities and rules of a data file for two terminal calendars, so that the
// scheduler's agenda can be timed against theirs on the same data:
//   export_peers TIMEDATA.PAK OUTDIR   ->  OUTDIR/calcurse/apts and OUTDIR/reminders
// Tasks begin at 8:00 there (the scheduler floats them); one-off activities and changed
// occurrences begin where the data file last placed them.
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

std::string Clock(int minuteOfDay) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (minuteOfDay - 1) / 60 % 24,
                  (minuteOfDay - 1) % 60);
    return text;
}

std::string Length(int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    return text;
}

struct Peers {
    std::ofstream calcurse;
    std::ofstream remind;

    void OneOff(DayNumber day, int begin, int duration, const std::string& title) {
        int end = std::min(begin + duration, 1440);
        calcurse << Slashed(day) << " @ " << Clock(begin) << " -> " << Slashed(day) << " @ "
                 << Clock(end) << " |" << title << "\n";
        remind << "REM " << Dashed(day) << " AT " << Clock(begin) << " DURATION "
               << Length(duration) << " MSG " << title << "\n";
    }

    // One calcurse item for a rule that repeats every `count` `unit`s from `first`.
    void CalcurseRepeat(DayNumber first, int duration, const char* unit, int count,
                        const std::vector<DayNumber>& skipped, const std::string& title) {
        calcurse << Slashed(first) << " @ 08:00 -> " << Slashed(first) << " @ "
                 << Clock(481 + duration) << " {" << count << unit;
        for (DayNumber day : skipped)
            calcurse << " !" << Slashed(day);
        calcurse << "} |" << title << "\n";
    }

    void Task(Handle task) {
        const std::uint8_t* record = LockRecord(task);
        int duration = Duration(record);
        Handle ruleHandle = TaskRef(record);
        std::string title = ReadName(NameHandle(record));
        UnlockRecord(task);
        const std::uint8_t* rule = LockRule(ruleHandle);
        std::uint8_t kind = RuleKindOf(rule);
        std::uint8_t weekdays = RuleWeekdays(rule);
        std::uint32_t daySet = RuleDaySet(rule);
        DayNumber first = RuleFirstDay(rule);
        std::vector<DayNumber> skipped;
        for (LocalRef x = RuleExceptions(rule) ? LinkNext(RuleExceptions(rule)) : 0; x != 0;
             x = LinkNext(x)) {
            skipped.push_back(LinkItem(x));
        }
        UnlockRule(ruleHandle);

        std::string satisfy;
        for (DayNumber day : skipped)
            satisfy += (satisfy.empty() ? "" : " && ") + std::string("trigdate() != '") +
                       Dashed(day) + "'";
        std::string remindTail = " AT 08:00 DURATION " + Length(duration) +
                                 (satisfy.empty() ? "" : " SATISFY [" + satisfy + "]") + " MSG " +
                                 title + "\n";
        CalendarDate start = DayNumberToDate(first);
        static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        if (kind & EveryNDays) {
            CalcurseRepeat(first, duration, "D", 1, skipped, title);
            remind << "REM " << Dashed(first) << " *1" << remindTail;
        } else if (kind & Weekly) {
            remind << "REM";
            for (int w = 0; w < 7; ++w) {
                if (weekdays & (1 << w)) {
                    remind << " " << kDays[w];
                    DayNumber day = first;
                    while (Weekday(day) != w)
                        ++day;
                    CalcurseRepeat(day, duration, "W", 1, skipped, title);
                }
            }
            remind << " FROM " << Dashed(first) << remindTail;
        } else if (kind & Monthly) {
            for (int bit = 0; bit < 28; ++bit) {
                if (!(daySet & (1u << bit))) continue;
                if (daySet & kByWeekdays) {
                    // The k-th weekday w: calcurse repeats by day of month only, so it gets the
                    // day of the month of the first such weekday.
                    int k = bit / 7 + 1, w = bit % 7;
                    remind << "REM " << kDays[w] << " " << (k - 1) * 7 + 1 << " FROM "
                           << Dashed(first) << remindTail;
                    DayNumber day = first;
                    while (Weekday(day) != w || WeekOfMonth(DayNumberToDate(day).day) != k)
                        ++day;
                    CalcurseRepeat(day, duration, "M", 1, skipped, title);
                } else {
                    remind << "REM " << bit + 1 << " FROM " << Dashed(first) << remindTail;
                    DayNumber day = first;
                    while (DayNumberToDate(day).day != bit + 1)
                        ++day;
                    CalcurseRepeat(day, duration, "M", 1, skipped, title);
                }
            }
        } else {
            remind << "REM " << start.day << " " << kMonthAbbreviations[start.month - 1] << " FROM "
                   << Dashed(first) << remindTail;
            CalcurseRepeat(first, duration, "Y", 1, skipped, title);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = ov::tools::ToolArguments(
        argc, argv, 2,
        "usage: export_peers DATA_FILE OUTPUT_DIR\n"
        "Writes the activities of DATA_FILE for two terminal calendars: OUTPUT_DIR/calcurse/apts\n"
        "and OUTPUT_DIR/reminders.\n");
    const std::string& file = arguments[0];
    const std::string& outputDirectory = arguments[1];
    std::filesystem::create_directories(outputDirectory + "/calcurse");
    Status status = 0;
    ConnectEngine();
    InitialiseStore(status);
    FileLocator locate{[&](const std::string& name) -> std::optional<std::string> {
                           return name == "TIMEDATA.PAK" ? std::optional(file) : std::nullopt;
                       },
                       "."};
    if (LoadDataFile(status, locate) == 0) return 1;

    Peers peers{std::ofstream(outputDirectory + "/calcurse/apts"),
                std::ofstream(outputDirectory + "/reminders")};
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
        peers.Task(LinkItem(link));
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        LocalRef term = LinkItem(link);
        for (LocalRef entry = LinkNext(TermEntries(term)); entry != 0; entry = LinkNext(entry)) {
            Handle activity = EntryActivity(entry);
            const std::uint8_t* record = LockRecord(activity);
            bool own = (Flags(record) & Task) == 0;
            int duration = Duration(record);
            std::string title = ReadName(NameHandle(record));
            UnlockRecord(activity);
            if (own) peers.OneOff(TermDay(term), std::abs(EntryBegin(entry)), duration, title);
        }
    }
    return 0;
}
