/*
 * Turns the text of a dialog field into a number and back. ReadField cuts and trims the text and
 * hands it to the parser of its kind, with 0 as the sign of text that cannot be read. A refusal
 * leaves the typed text in place and returns nothing, while an accepted value clears the earlier
 * hint and is written back through FormatField. The go-to-date dialog reads its own field but
 * takes its hint from RefusalHint.
 */
#include "dialogs/fields.h"

#include <string>

#include "foundation/format.h"
#include "foundation/parse.h"
#include "foundation/text.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

constexpr std::size_t kFieldCharacters = 19;  // what a field's 20-byte buffer holds

int Parse(FieldKind kind, const std::string& text) {
    switch (kind) {
        case FieldKind::Duration:
            return ParseDurationOrClock(text);
        case FieldKind::Time:
            return ParseTime(text);
        case FieldKind::Date:
            return ParseDayText(text);
    }
    return 0;
}

struct KindWords {
    const char* name;   // "a date"
    const char* takes;  // what the field reads, by examples
};

KindWords WordsOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Duration:
            return {"a duration",
                    "minutes (45 or :45), hours and minutes (1:30) or hours from 1 to 4 (2), "
                    "at most 24:00"};
        case FieldKind::Time:
            return {"a time", "a time such as 9:30a, 2:15p, 14:15 or 0930"};
        case FieldKind::Date:
            return {"a date", "a date such as 12/24, 12/24/2026, today, fri"};
    }
    return {"", ""};
}

}  // namespace

std::string RefusalHint(FieldKind kind, bool optional, const std::string& typed) {
    const KindWords words = WordsOf(kind);
    // An empty text leaves nothing to quote, so a blank required date is answered with "This needs
    // a date: type ..." and not with a pair of empty quotes.
    const std::string refused = typed.empty()
                                    ? std::string("This needs ") + words.name + ": type "
                                    : "\"" + typed + "\" is not " + words.name + ": type ";
    return refused + words.takes + (optional ? ", or leave it empty." : ".");
}

std::string FormatField(FieldKind kind, int value) {
    switch (kind) {
        case FieldKind::Duration:
            return FormatDuration(value);
        case FieldKind::Time:
            return FormatTime(static_cast<MinuteOfDay>(value));
        case FieldKind::Date:
            return FormatDate(static_cast<DayNumber>(value));
    }
    return {};
}

std::optional<int> ReadField(wsys::WindowHandle dialog, int id, FieldKind kind, bool optional) {
    const std::string typed = wsys::GetDlgItemText(dialog, id).substr(0, kFieldCharacters);
    const std::string text = TrimBlanks(typed);
    // Only a blank optional field may yield 0; typed text that parses to 0 is refused even where
    // the field is optional.
    const int value = text.empty() && optional ? 0 : Parse(kind, text);
    if (value == 0 && !(text.empty() && optional)) {
        wsys::MessageBeep();
        wsys::SetDlgItemHint(dialog, id, RefusalHint(kind, optional, text));
        wsys::FocusRefusedDlgItem(dialog, id);
        return std::nullopt;
    }
    wsys::SetDlgItemHint(dialog, id, "");
    const std::string formatted = FormatField(kind, value);
    // The comparison uses the untrimmed text, so blanks around a well-formed value are removed
    // too, and a field already in normal form is not set again.
    if (typed != formatted) wsys::SetDlgItemText(dialog, id, formatted);
    return value;
}

}  // namespace ov
