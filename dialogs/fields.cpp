/*
 * Formats and reads the duration, time and date fields of the dialogs. ReadField takes a field's
 * text, parses it by kind and writes it back in the standard form, so that what is shown matches
 * the value returned. Refused text causes a beep and gets the focus back.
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

}  // namespace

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
    const int value = text.empty() && optional ? 0 : Parse(kind, text);
    // A parsed 0 stands for unreadable text; only a blank optional field may yield 0. The caller
    // thus gets 0 for blank and nullopt for a refusal.
    if (value == 0 && !(text.empty() && optional)) {
        wsys::MessageBeep();
        wsys::SetDlgItemFocus(dialog, id);
        return std::nullopt;
    }
    const std::string formatted = FormatField(kind, value);
    // Compares with the untrimmed text, so surrounding blanks are tidied away too.
    if (typed != formatted) wsys::SetDlgItemText(dialog, id, formatted);
    return value;
}

}  // namespace ov
