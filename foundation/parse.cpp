#include "foundation/parse.h"

#include <algorithm>
#include <optional>

#include "foundation/dates.h"
#include "foundation/text.h"
#include "foundation/today.h"

namespace ov {
namespace {

constexpr int kNumberLimit = 32767;
constexpr int kNoon = 720;
constexpr int kOnePm = 780;
constexpr int kEightAm = 480;
constexpr int kMinutesPerDay = 1440;

constexpr int kShortestWeekdayPrefix[7] = {2, 1, 2, 3, 2, 1, 2};

struct Number {
    int value;
    std::size_t end;  // the position after its last digit
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal integer from `pos` as scanf's "%d" reads it: blanks, an optional sign, at least one
// digit. Magnitudes beyond 16 bits saturate, so that no arithmetic on a number can overflow.
std::optional<Number> ReadNumber(std::string_view text, std::size_t pos = 0) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
    const std::size_t firstDigit = pos;
    int magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        magnitude = std::min(magnitude * 10 + (text[pos] - '0'), kNumberLimit);
    if (pos == firstDigit) return std::nullopt;
    return Number{negative ? -magnitude : magnitude, pos};
}

int NumberOrZero(std::string_view text) {
    const std::optional<Number> number = ReadNumber(text);
    return number ? number->value : 0;
}

// "%d:%d": the colon must follow the first number directly. Gives 60 × h + m.
std::optional<int> ReadHoursAndMinutes(std::string_view text) {
    const std::optional<Number> hours = ReadNumber(text);
    if (!hours || hours->end >= text.size() || text[hours->end] != ':') return std::nullopt;
    const std::optional<Number> minutes = ReadNumber(text, hours->end + 1);
    if (!minutes) return std::nullopt;
    return 60 * hours->value + minutes->value;
}

// ":%d".
std::optional<int> ReadColonMinutes(std::string_view text) {
    if (text.empty() || text[0] != ':') return std::nullopt;
    const std::optional<Number> minutes = ReadNumber(text, 1);
    if (!minutes) return std::nullopt;
    return minutes->value;
}

// The 24-hour form without a colon, "0930" or "1330", as zero-based minutes. A value below an
// hour counts only when the text starts with '0' ("0030"); otherwise it is a bare clock time.
std::optional<int> ReadFourDigitClock(std::string_view text) {
    if (text.find(':') != std::string_view::npos || text.size() < 4) return std::nullopt;
    const std::optional<Number> number = ReadNumber(text);
    if (!number) return std::nullopt;
    const int minutes = HhmmToMinutes(number->value);
    if (!InRange(minutes, 0, kMinutesPerDay - 1)) return std::nullopt;
    if (minutes <= 59 && text[0] != '0') return std::nullopt;
    return minutes;
}

// The first `lower` letter, else the first `upper` one, or npos.
std::size_t FindLetter(std::string_view text, char lower, char upper) {
    const std::size_t at = text.find(lower);
    return at != std::string_view::npos ? at : text.find(upper);
}

// The minutes `a` (0..779) with what follows its numbers: "am"/"a", "pm"/"p" or no suffix.
MinuteOfDay ApplyDaySuffix(std::string_view text, int a) {
    const std::size_t am = FindLetter(text, 'a', 'A');
    const std::size_t pm = FindLetter(text, 'p', 'P');
    int time = 0;
    if (am != std::string_view::npos) {
        const std::string_view suffix = text.substr(am);
        if (!EqualNoCase(suffix, "AM") && suffix.size() != 1) return 0;
        time = a < kNoon ? a + 1 : a - (kNoon - 1);
    } else if (pm != std::string_view::npos) {
        const std::string_view suffix = text.substr(pm);
        if (!EqualNoCase(suffix, "PM") && suffix.size() != 1) return 0;
        time = a < kNoon ? a + kNoon + 1 : a + 1;
    } else {
        time = a < kEightAm ? a + kNoon + 1 : a + 1;
    }
    return static_cast<MinuteOfDay>(time);
}

// A year as typed: 0..68 is 2000..2068, 80..99 is 1980..1999, or a full year 1980..2068.
// Gives 0 for any other.
int FullYear(int typed) {
    if (InRange(typed, 0, 68)) return 2000 + typed;
    if (InRange(typed, 80, 99)) return 1900 + typed;
    if (InRange(typed, 1980, 2068)) return typed;
    return 0;
}

}  // namespace

int ParseDurationOrClock(std::string_view text) {
    int value = 0;
    if (const std::optional<int> clock = ReadHoursAndMinutes(text)) {
        value = *clock;
    } else if (const std::optional<int> minutes = ReadColonMinutes(text)) {
        value = *minutes;
    } else if (const std::optional<Number> number = ReadNumber(text)) {
        const int n = number->value;
        if (n > 99) return Clamp(HhmmToMinutes(n), 1, kMinutesPerDay);
        value = n < 5 ? 60 * n : n;  // a small number is hours, a larger one minutes
    }
    return InRange(value, 1, kMinutesPerDay) ? value : 0;
}

MinuteOfDay ParseTime(std::string_view text) {
    if (const std::optional<int> clock = ReadFourDigitClock(text)) {
        return static_cast<MinuteOfDay>(*clock + 1);
    }
    int a = ParseDurationOrClock(text);
    if (a == 0) return 0;  // unreadable text (blank, or no number) is no time, not noon
    if (a == 12) {
        a = 0;
    } else if (a < 24) {
        a *= 60;  // an hour alone
    } else if (a <= 59) {
        return 0;
    }
    if (a >= kMinutesPerDay) return 0;
    if (a >= kOnePm) return static_cast<MinuteOfDay>(a + 1);
    return ApplyDaySuffix(text, a);
}

DayNumber ParseDate(std::string_view text) {
    const std::size_t firstSlash = text.find('/', 1);
    if (firstSlash == std::string_view::npos) return 0;
    const int month = NumberOrZero(text);
    const int day = NumberOrZero(text.substr(firstSlash + 1));
    if (!InRange(month, 1, 12) || !InRange(day, 1, 31)) return 0;
    const std::size_t secondSlash = text.find('/', firstSlash + 1);

    if (secondSlash == std::string_view::npos) {
        const int year = YearForMonthDay(month, day);
        if (day > DaysInMonth(month, year)) return 0;
        return DateToDayNumber(month, day, year);
    }
    const std::string_view yearText = text.substr(secondSlash + 1);
    const int typed = NumberOrZero(yearText);
    if (typed == 0 && IsAllDigits(yearText) == 0) return 0;
    if (day > DaysInMonth(month, typed)) return 0;
    const int year = FullYear(typed);
    if (year == 0) return 0;
    return DateToDayNumber(month, day, year);
}

int ParseWeekdayName(std::string_view text) {
    // The letters of the weekday headings; H is Thursday.
    if (const int position = FindInListNoCase(text, {"Su", "M", "T", "W", "H", "F", "Sa"})) {
        return WeekdayBit(position - 1);
    }
    for (int weekday = 0; weekday < 7; ++weekday) {
        if (MatchPrefixNoCase(text, kWeekdayNames[weekday], kShortestWeekdayPrefix[weekday]))
            return WeekdayBit(weekday);
    }
    return 0;
}

DayNumber ParseDayText(std::string_view text) {
    if (EqualNoCase(text, "today")) return Today;
    if (MatchPrefixNoCase(text, "tomorrow", 3)) return static_cast<DayNumber>(Today + 1);
    if (const DayNumber date = ParseDate(text)) return date;
    if (const int weekdayBit = ParseWeekdayName(text)) {
        return NextWeekdayAfterToday(LowestWeekdayInSet(weekdayBit));
    }
    return 0;
}

}  // namespace ov
