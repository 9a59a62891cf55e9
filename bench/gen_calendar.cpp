// Writes an iCalendar file of many events for the import benchmark (bench/import_vs_calcurse.sh):
// by default shaped like a calendar service's export, with --plain the least a file holds.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "foundation/dates.h"

namespace {

// Builds the calendar as one stream of text: a header, the requested number of events, a footer.
// The events come from a writer that draws kinds, dates, times and words from a random generator
// with a fixed seed, so the same build and arguments give the same file again. Each draw moves the
// generator on, so adding, removing or reordering one changes the events after it.
constexpr const char* kUsage =
    "usage: gen_calendar [--events N] [--plain] OUTPUT\n"
    "Writes to OUTPUT an iCalendar file of N events (10000 unless given) over the two years\n"
    "from 1 January 2027. By default as a calendar service exports them: times in UTC, a\n"
    "description, a place and the service's properties with each event, an alarm with one in\n"
    "five; all-day events of one and of several days; weekly events in New York time, some\n"
    "with an end, a count or a day left out. With --plain: a UID, a start, a length and a title.\n";

// New York's rules since 2007, as calendar services write them.
constexpr const char* kNewYork =
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nX-LIC-LOCATION:America/New_York\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
    "DTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\n"
    "DTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

constexpr const char* kTitles[] = {"Meeting", "Call",   "Lunch",  "Review", "Dentist",
                                   "Standup", "Dinner", "Flight", "Yoga",   "Planning"};
constexpr const char* kWords[] = {"agenda", "notes", "budget",  "draft",  "slides",
                                  "room",   "team",  "project", "travel", "minutes"};

// Leaves the count untouched unless the whole text is a number from 1 to 20000. "10x" stops at the
// x and is refused; an empty text reads as 0 and is refused too.
bool ReadCount(const char* text, int& count) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > 20000) return false;
    count = static_cast<int>(value);
    return true;
}

class Writer {
  public:
    Writer(std::ofstream& out, bool plain) : out_(out), plain_(plain) {}

    void Event(int n) {
        // Of a hundred draws, 0 to 84 make timed events, 85 to 91 one-day events, 92 and 93 events
        // of two to four days, and 94 to 99 weekly ones. Plain files take 0 without a draw, so
        // they hold timed events alone.
        const int kind = plain_ ? 0 : Pick(100);
        // Offsets run from 0 to 729, which puts the last possible day on 30 December 2028.
        const ov::DayNumber day = static_cast<ov::DayNumber>(first_ + Pick(730));
        out_ << "BEGIN:VEVENT\r\n";
        if (kind < 85) {
            Timed(day, "Z");
        } else if (kind < 92) {
            AllDay(day, 1);
        } else if (kind < 94) {
            AllDay(day, 2 + Pick(3));
        } else {
            Weekly(day);
        }
        // The event's number keeps each UID in the file distinct.
        out_ << "UID:" << (plain_ ? "event" : "c0ffee") << n << (plain_ ? "@bench" : "@example.com")
             << "\r\nSUMMARY:" << kTitles[Pick(10)] << " " << n << "\r\n";
        if (!plain_) Service(n);
        out_ << "END:VEVENT\r\n";
    }

  private:
    // The distribution includes both its bounds, hence the minus one: Pick(4) gives 0 to 3. The
    // argument must be at least 1.
    int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    static std::string Date(ov::DayNumber day) {
        const ov::CalendarDate date = ov::DayNumberToDate(day);
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
        return text;
    }

    std::string Time() {
        char text[32];
        // Quarter hours from 07:00 to 18:45.
        std::snprintf(text, sizeof text, "T%02d%02d00", 7 + Pick(12), 15 * Pick(4));
        return text;
    }

    void Timed(ov::DayNumber day, const char* zone) {
        // The Z marks UTC; without it, as in plain files, iCalendar reads the time as local
        // wherever the file is opened. Lengths run from 15 to 120 minutes.
        out_ << "DTSTART:" << Date(day) << Time() << (plain_ ? "" : zone) << "\r\nDURATION:PT"
             << 15 * (1 + Pick(8)) << "M\r\n";
    }

    void AllDay(ov::DayNumber day, int days) {
        // DTEND is the day after the last one, so a one-day event on 5 March ends on 6 March.
        out_ << "DTSTART;VALUE=DATE:" << Date(day)
             << "\r\nDTEND;VALUE=DATE:" << Date(static_cast<ov::DayNumber>(day + days)) << "\r\n";
    }

    void Weekly(ov::DayNumber day) {
        out_ << "DTSTART;TZID=America/New_York:" << Date(day) << Time() << "\r\nDURATION:PT1H\r\n";
        switch (Pick(3)) {
            case 0:
                // 364 days are 52 whole weeks, so the end falls on the event's own weekday. The
                // latest start, 18:45 in New York's winter, is 23:45 UTC, so that day still counts
                // and the series has 53 events.
                out_ << "RRULE:FREQ=WEEKLY;UNTIL=" << Date(static_cast<ov::DayNumber>(day + 364))
                     << "T235959Z\r\n";
                break;
            case 1:
                out_ << "RRULE:FREQ=WEEKLY;COUNT=" << 5 + Pick(40) << "\r\n";
                break;
            default:
                out_ << "RRULE:FREQ=WEEKLY\r\nEXDATE;TZID=America/New_York:"
                     << Date(static_cast<ov::DayNumber>(day + 14)) << Time() << "\r\n";
        }
    }

    // What a calendar service writes beside the times and the title.
    void Service(int n) {
        out_ << "DTSTAMP:20261230T120000Z\r\nCREATED:20261101T090000Z\r\n"
                "LAST-MODIFIED:20261215T100000Z\r\nSEQUENCE:"
             << Pick(3) << "\r\nSTATUS:CONFIRMED\r\nTRANSP:OPAQUE\r\nDESCRIPTION:";
        // Thirty words in three sentences of ten. The line break after each is written as a
        // backslash and an n, because a real one would end the property.
        for (int i = 0; i < 30; ++i)
            out_ << kWords[Pick(10)] << (i % 10 == 9 ? ".\\n" : " ");
        // A comma inside an iCalendar text has to be escaped with a backslash.
        out_ << "#" << n << "\r\nLOCATION:Room " << 1 + Pick(40) << "\\, Building "
             << static_cast<char>('A' + Pick(6)) << "\r\n";
        if (Pick(5) == 0)
            out_ << "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:This is an event reminder\r\n"
                    "TRIGGER:-PT"
                 << 10 * (1 + Pick(3)) << "M\r\nEND:VALARM\r\n";
    }

    // Held by reference, so the stream must outlive the writer.
    std::ofstream& out_;
    bool plain_;
    std::mt19937 random_{20270101};
    ov::DayNumber first_ = ov::DateToDayNumber(1, 1, 2027);
};

}  // namespace

int main(int argc, char** argv) {
    int events = 10000;
    bool plain = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A missing or refused count makes this test fail, and the argument, starting with a dash,
        // then falls through to the usage message and status 2. So does a second path.
        if (argument == "--events" && i + 1 < argc && ReadCount(argv[i + 1], events)) {
            ++i;
        } else if (argument == "--plain") {
            plain = true;
        } else if (argument.rfind("-", 0) != 0 && path == nullptr) {
            path = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (path == nullptr) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Binary mode keeps the CR LF line ends that iCalendar asks for exactly as written.
    std::ofstream out(path, std::ios::binary);
    // The time zone block serves the weekly events, which plain files never hold.
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvandel//gen_calendar//EN\r\n"
        << (plain ? "" : kNewYork);
    Writer writer(out, plain);
    for (int n = 0; n < events; ++n)
        writer.Event(n);
    out << "END:VCALENDAR\r\n";
    return out ? 0 : 1;
}
