// Builds SAMPLE.PAK from its text description: makesample sample.txt SAMPLE.PAK
//
// The week is built with the store's and the engine's own operations on a clock set to the
// week's Monday, so the file holds what the program itself would have saved that day.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "engine/deletion.h"
#include "engine/sched.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "tools/toolargs.h"

namespace ov {
namespace {

// Reports a line of the description that cannot be used. Build catches it together with the
// standard exceptions, such as those of vector::at for a missing word and std::stoi for a bad
// number, and prints it with the line's number.
struct BadLine : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Splits a line at blanks and tabs. A title in quotes is one token and keeps its quotes, so that
// Title can tell it from a plain word: task "Staff meeting" daily gives three tokens. A # ends the
// line only where a token would start; inside a title or a word it is an ordinary character. A
// blank line or a pure comment gives no tokens.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::size_t end;
        if (line[i] == '"') {
            end = line.find('"', i + 1);
            if (end == std::string::npos) throw BadLine("unterminated title");
            tokens.push_back(line.substr(i, end + 1 - i));
            // Steps over the closing quote, which would otherwise open a new title.
            ++end;
        } else {
            end = line.find_first_of(" \t", i);
            if (end == std::string::npos) end = line.size();
            tokens.push_back(line.substr(i, end - i));
        }
        i = end;
    }
    return tokens;
}

// Strips the quotes that Tokens left on. Checking the first character is enough, since a token
// that starts with a quote also ends with one.
std::string Title(const std::string& token) {
    if (token.size() < 2 || token.front() != '"') throw BadLine("expected a \"title\"");
    return token.substr(1, token.size() - 2);
}

int Number(const std::string& text) {
    std::size_t used = 0;
    int value = std::stoi(text, &used);
    // std::stoi stops at the first character that is no digit, so "12x" would pass as 12 without
    // this comparison of lengths.
    if (used != text.size()) throw BadLine("not a number: " + text);
    return value;
}

// Minutes are counted from 1, not 0: 0:00 is 1 and 9:30 is 9 * 60 + 30 + 1 = 571.
MinuteOfDay Time(const std::string& text) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) throw BadLine("not a time: " + text);
    return static_cast<MinuteOfDay>(Number(text.substr(0, colon)) * 60 +
                                    Number(text.substr(colon + 1)) + 1);
}

// Takes year-month-day, such as 1990-3-12. DateToDayNumber wants the month first and the year
// last.
DayNumber Date(const std::string& text) {
    int year = 0, month = 0, day = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day) != 3)
        throw BadLine("not a date: " + text);
    return DateToDayNumber(month, day, year);
}

// Counts from Sunday = 0, which is also the bit number of the day in the weekday sets of
// ApplyRule. The name must match in upper and lower case.
int WeekdayIndex(const std::string& name) {
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return i;
    throw BadLine("not a weekday: " + name);
}

// Day of the week counted from Monday (Mon = 0 .. Sun = 6).
int WeekOffset(const std::string& name) {
    return (WeekdayIndex(name) + 6) % 7;
}

// An empty text gives no parts at all, and a separator at the very end adds no empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

// Applies one word of the form key=value, or a bare key such as "highlight", for which the value
// stays empty. Flags are added to those already set, so the order of the fields does not matter
// for them. The same words serve tasks, one-time activities, changed occurrences and the defaults.
void ApplyField(std::uint8_t* a, const std::string& field) {
    std::size_t equals = field.find('=');
    std::string key = field.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
    if (key == "fixed") {
        // A fixed time uses the same field as a preferred one; only the flag tells them apart.
        SetPreferredBegin(a, Time(value));
        SetFlags(a, Flags(a) | FixedTime);
    } else if (key == "prefer") {
        SetPreferredBegin(a, Time(value));
    } else if (key == "duration") {
        SetDuration(a, static_cast<std::int16_t>(Number(value)));
    } else if (key == "earliest") {
        SetEarliest(a, Time(value));
    } else if (key == "latest") {
        SetLatestEnd(a, Time(value));
    } else if (key == "alarm") {
        SetAlarmLead(a, static_cast<std::int8_t>(Number(value)));
        SetFlags(a, Flags(a) | AlarmOn | AlarmAtBegin);
    } else if (key == "highlight") {
        SetFlags(a, Flags(a) | Highlighted);
    } else if (key == "completed") {
        SetFlags(a, Flags(a) | Completed);
    } else if (key != "from" && key != "until") {
        // "from" and "until" get past the test above without effect, because they belong to the
        // rule and AddTask reads them itself. Any other unknown word is an error, so a misspelt
        // field is not lost silently.
        throw BadLine("unknown field: " + field);
    }
}

// Applies the words from index `first` on, after the verb and the two words that follow it. The
// record stays locked while its bytes are written.
void ApplyFields(Handle activity, const std::vector<std::string>& fields, std::size_t first) {
    std::uint8_t* a = LockRecord(activity);
    for (std::size_t i = first; i < fields.size(); ++i)
        ApplyField(a, fields[i]);
    UnlockRecord(activity);
}

// Turns a failed status into an exception, which stops the build at the current line.
void Check(Status status) {
    if (status != 0) throw BadLine("out of memory");
}

// Makes a record that has only a name. It is in no list and on no day yet; the caller fills in the
// fields and adds it.
Handle NewActivity(const std::string& title) {
    Status status = 0;
    Handle activity = AllocGlobal(status, kActivitySize);
    Handle name = AssignName(0, title, status);
    // Both allocations must have succeeded before the record is locked and written.
    Check(status);
    SetNameHandle(LockRecord(activity), name);
    UnlockRecord(activity);
    return activity;
}

// Reads a rule written as kind, then optionally a colon with items and a slash with the interval.
// For "weekly:Mon,Wed/2" the interval is 2 and the set is bit 1 plus bit 3, which is 10.
void ApplyRule(std::uint8_t* r, const std::string& text) {
    // A token is never empty, so there is always a first part.
    std::vector<std::string> every = Split(text, '/');
    SetRuleInterval(r, static_cast<std::uint16_t>(every.size() > 1 ? Number(every[1]) : 1));
    std::size_t colon = every[0].find(':');
    std::string kind = every[0].substr(0, colon);
    std::vector<std::string> items = colon == std::string::npos
                                         ? std::vector<std::string>{}
                                         : Split(every[0].substr(colon + 1), ',');
    if (kind == "daily") {
        SetRuleKind(r, EveryNDays);
    } else if (kind == "annually") {
        SetRuleKind(r, Annually);
    } else if (kind == "weekly") {
        SetRuleKind(r, Weekly);
        int set = 0;
        for (const std::string& day : items)
            set |= 1 << WeekdayIndex(day);
        SetRuleWeekdays(r, static_cast<std::uint8_t>(set));
    } else if (kind == "monthly-days") {
        SetRuleKind(r, Monthly);
        // Day n of the month is bit n - 1: the 1st is bit 0, the 15th bit 14 and the 31st bit 30.
        std::uint32_t set = 0;
        for (const std::string& day : items)
            set |= 1u << (Number(day) - 1);
        SetRuleDaySet(r, set);
    } else if (kind == "monthly-weekdays") {
        SetRuleKind(r, Monthly);
        // Each week of the month has seven bits, Sunday first: "2Tue" is bit (2 - 1) * 7 + 2 = 9.
        // kByWeekdays marks the set as one of weekdays and not of days. "lastFri" cannot be tied
        // to a numbered week, so it goes to a set of its own, as bit 5.
        std::uint32_t set = kByWeekdays;
        int last = 0;
        for (const std::string& item : items) {
            if (item.rfind("last", 0) == 0)
                last |= 1 << WeekdayIndex(item.substr(4));
            else
                set |= 1u << ((Number(item.substr(0, 1)) - 1) * 7 + WeekdayIndex(item.substr(1)));
        }
        SetRuleDaySet(r, set);
        SetRuleWeekdays(r, static_cast<std::uint8_t>(last));
    } else {
        throw BadLine("unknown rule: " + text);
    }
}

// Finds the value of the first word that starts with the key and an equals sign, or an empty
// string if there is none. A title cannot match, because its token starts with a quote.
std::string FieldValue(const std::vector<std::string>& tokens, const std::string& key) {
    for (const std::string& token : tokens)
        if (token.rfind(key + "=", 0) == 0) return token.substr(key.size() + 1);
    return "";
}

// Carries out the description line by line on the global store. It keeps only the week's Monday
// and the tasks by title, so the order of lines matters: the week comes before any line that names
// a weekday, and a task before the lines that change or cancel one of its occurrences.
class SampleBuilder {
  public:
    void Line(const std::vector<std::string>& t) {
        const std::string& verb = t.at(0);
        if (verb == "week") {
            monday_ = Date(t.at(1));
            if (Weekday(monday_) != 1) throw BadLine("the week must start on a Monday");
            // The engine's operations work from these globals, so the week's Monday at its first
            // minute becomes the present before anything is scheduled.
            Today = monday_;
            CurrentMinute = 1;
        } else if (verb == "defaults") {
            // The defaults are a record in local memory, changed with the same field words as an
            // activity.
            std::uint8_t* a = LocalBytes(Assumptions);
            for (std::size_t i = 1; i < t.size(); ++i)
                ApplyField(a, t[i]);
        } else if (verb == "task") {
            AddTask(t);
        } else if (verb == "on") {
            AddOneTime(t);
        } else if (verb == "change") {
            ChangeOccurrence(t);
        } else if (verb == "cancel") {
            Status status = 0;
            CancelOccurrence(Occurrence(t), status);
            Check(status);
        } else {
            throw BadLine("unknown line: " + verb);
        }
    }

  private:
    DayNumber DayOf(const std::string& name) const {
        // Day number 0 stands for a week not yet given.
        if (monday_ == 0) throw BadLine("the week comes first");
        return static_cast<DayNumber>(monday_ + WeekOffset(name));
    }

    // Adds a repeating activity from the words: verb, title, rule, fields. The rule and the
    // activity are completed first and entered in the lists afterwards, so that AddTaskToDays
    // finds the days and times already set.
    void AddTask(const std::vector<std::string>& t) {
        Status status = 0;
        Handle task = NewActivity(Title(t.at(1)));
        Handle rule = AllocGlobal(status, kRuleSize);
        Check(status);
        std::uint8_t* r = LockRule(rule);
        ApplyRule(r, t.at(2));
        // The first day is required: a missing "from" gives an empty text, which Date rejects. The
        // last day is optional.
        SetRuleFirstDay(r, Date(FieldValue(t, "from")));
        if (std::string until = FieldValue(t, "until"); !until.empty())
            SetRuleLastDay(r, Date(until));
        UnlockRule(rule);
        std::uint8_t* a = LockRecord(task);
        SetTaskRef(a, rule);
        // This replaces all the flags, so it must come before ApplyFields, which adds to them.
        SetFlags(a, Task);
        UnlockRecord(task);
        ApplyFields(task, t, 3);
        AddToActivityList(task, kTaskSlot, status);
        // The namespace is needed, since the member function of the same name hides the store's.
        ov::AddTask(task, status);
        AddTaskToDays(task, status);
        Check(status);
        // Later lines find the task by this title; a second task with the same title takes its
        // place in the map.
        tasks_[Title(t.at(1))] = task;
    }

    // Adds an activity for one day of the week. It needs two things: the activity itself, listed
    // under its day where a task goes under kTaskSlot, and an entry that refers to it and takes
    // its place in that day.
    void AddOneTime(const std::vector<std::string>& t) {
        Status status = 0;
        DayNumber day = DayOf(t.at(1));
        Handle activity = NewActivity(Title(t.at(2)));
        ApplyFields(activity, t, 3);
        AddToActivityList(activity, day, status);
        LocalRef entry = AllocLocal(status, kLongLink);
        Check(status);
        SetEntryActivity(entry, activity);
        // The entry must have its activity, with the times and the duration filled in, before it
        // is placed.
        PlaceEntry(entry, day, status);
        Check(status);
    }

    // Finds the entry of a task on a weekday, for "change" and "cancel" alike. The two failures
    // get different messages: a title no earlier line has defined, and a day the rule does not
    // reach.
    LocalRef Occurrence(const std::vector<std::string>& t) {
        auto task = tasks_.find(Title(t.at(2)));
        if (task == tasks_.end()) throw BadLine("no such task: " + t.at(2));
        Status status = 0;
        LocalRef entry = FindOccurrenceEntry(task->second, DayOf(t.at(1)), status);
        Check(status);
        if (entry == 0) throw BadLine("the task does not occur that day");
        return entry;
    }

    // Changes one occurrence and leaves the task's other days alone: the entry is turned into an
    // exception with a record of its own, and the fields go to that record. The day is timed again
    // last, because the new fields may move this entry and others around it.
    void ChangeOccurrence(const std::vector<std::string>& t) {
        Status status = 0;
        LocalRef entry = Occurrence(t);
        Handle exception = ConvertToException(entry, status);
        Check(status);
        ApplyFields(exception, t, 3);
        RetimeDay(FindChainHead(entry));
    }

    DayNumber monday_ = 0;
    std::map<std::string, Handle> tasks_;
};

int Build(const char* textPath, const char* outputPath) {
    std::ifstream text(textPath);
    if (!text) {
        std::fprintf(stderr, "makesample: cannot read %s\n", textPath);
        return 1;
    }
    Status status = 0;
    // The store must exist and the engine be connected to it before the first line is carried out.
    InitialiseStore(status);
    ConnectEngine();
    SampleBuilder builder;
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        // Blank lines and comments count too, so the number in a message is the line's number in
        // the text file.
        ++number;
        try {
            std::vector<std::string> tokens = Tokens(line);
            if (!tokens.empty()) builder.Line(tokens);
        } catch (const std::exception& error) {
            // The first bad line ends the run. The output is not opened before all lines have
            // passed, so an existing file stays as it was.
            std::fprintf(stderr, "%s:%d: %s\n", textPath, number, error.what());
            return 1;
        }
    }
    // Purging and stamping change the store, so both come before the image is taken.
    PurgeTerms();
    StampHeader();
    std::vector<std::uint8_t> image = DataFileImage();
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    // If the file could not be opened, the write fails as well, so this one test covers both
    // cases.
    return out ? 0 : 1;
}

}  // namespace
}  // namespace ov

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = ov::tools::ToolArguments(
        argc, argv, 2,
        "usage: makesample SAMPLE_TEXT OUTPUT\n"
        "Builds the sample data file OUTPUT (SAMPLE.PAK) from its text description.\n");
    return ov::Build(arguments[0].c_str(), arguments[1].c_str());
}
