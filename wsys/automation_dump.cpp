/*
 * Writes the state of windows, dialogs, menus, the clipboard, timers and message boxes as JSON,
 * one object to a line, on the stream the caller gives. Program text goes through Json, which
 * converts it to UTF-8 and escapes it; the fixed words for enumeration values are put between
 * quotes as they stand. Lists share one pattern: a separator that is empty before the first
 * element and a comma after it. PrintWindow and PrintDialog end their line without flushing, so a
 * caller that needs the line out at once must flush after them; the other printers flush by
 * themselves.
 */
#include "wsys/automation_dump.h"

#include <cstdio>
#include <optional>
#include <ostream>

#include "foundation/charset.h"
#include "wsys/clipboard.h"
#include "wsys/commandnames.h"
#include "wsys/dialog.h"
#include "wsys/menu.h"
#include "wsys/queue.h"
#include "wsys/scrollbar.h"
#include "wsys/window.h"

namespace wsys::automation {
namespace {

// Pictures on the clipboard small enough to be read in a dump show their pixels.
constexpr int kDumpedPictureSide = 64;

// These are the same words that ParseAnswer takes from a script, so the two must change together.
const char* AnswerName(ov::BoxAnswer answer) {
    switch (answer) {
        case ov::BoxAnswer::Ok:
            return "ok";
        case ov::BoxAnswer::Cancel:
            return "cancel";
        case ov::BoxAnswer::Yes:
            return "yes";
        case ov::BoxAnswer::No:
            return "no";
    }
    // Reached only by a value that is none of the cases above; the empty word keeps the JSON well
    // formed.
    return "";
}

const char* ButtonsName(ov::BoxButtons buttons) {
    switch (buttons) {
        case ov::BoxButtons::Ok:
            return "ok";
        case ov::BoxButtons::OkCancel:
            return "okcancel";
        case ov::BoxButtons::YesNo:
            return "yesno";
        case ov::BoxButtons::YesNoCancel:
            return "yesnocancel";
    }
    return "";
}

const char* IconName(ov::BoxIcon icon) {
    switch (icon) {
        case ov::BoxIcon::None:
            return "none";
        case ov::BoxIcon::Warning:
            return "warning";
        case ov::BoxIcon::Information:
            return "information";
        case ov::BoxIcon::Question:
            return "question";
        case ov::BoxIcon::Stop:
            return "stop";
    }
    return "";
}

// PrintWindow puts this word between quotes without escaping it, so a name here must hold no quote
// or backslash.
const char* FontName(FontStyle font) {
    switch (font) {
        case FontStyle::Normal:
            return "normal";
        case FontStyle::Strike:
            return "strike";
        case FontStyle::Underline:
            return "underline";
    }
    return "";
}

const char* CursorName(Cursor cursor) {
    switch (cursor) {
        case Cursor::Arrow:
            return "arrow";
        case Cursor::Hourglass:
            return "hourglass";
        case Cursor::IBeam:
            return "ibeam";
        case Cursor::CrossHair:
            return "crosshair";
    }
    return "";
}

}  // namespace

// The conversion comes before the escaping, so the loop walks over UTF-8 bytes. Bytes of a
// multi-byte character are 0x80 or more and fall through to the last branch unchanged: the single
// byte 0xE9 becomes 0xC3 0xA9, and both are copied.
std::string Json(std::string_view text) {
    std::string out = "\"";
    for (char c : ov::Windows1252ToUtf8(text)) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the test for
        // control characters below.
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A stream prints a bool as 1 or 0 by default, where JSON needs the words.
const char* Bool(bool value) {
    return value ? "true" : "false";
}

void PrintWindow(std::ostream& out, const detail::WindowData& w) {
    out << "{\"window\": " << w.handle << ", \"class\": " << Json(w.className)
        << ", \"title\": " << Json(w.title) << ", \"parent\": " << w.parent
        << ", \"id\": " << w.childId << ", \"minimized\": " << Bool(w.minimized) << ", \"rows\": [";
    // Rows and runs each keep their own separator; the one for runs starts empty again in every
    // row.
    const char* rowSeparator = "";
    for (const TextRow& row : w.text.Rows()) {
        out << rowSeparator << "{\"y\": " << row.y << ", \"runs\": [";
        const char* runSeparator = "";
        for (const TextRun& run : row.runs) {
            out << runSeparator << "{\"x\": " << run.x << ", \"text\": " << Json(run.text)
                << ", \"font\": \"" << FontName(run.font) << "\", \"grey\": " << Bool(run.grey)
                << ", \"inverted\": " << Bool(run.inverted) << "}";
            runSeparator = ", ";
        }
        out << "]}";
        rowSeparator = ", ";
    }
    // The rectangle goes out as left, top, right, bottom, not as a position and a size.
    out << "], \"focus\": " << Bool(GetFocus() == w.handle) << ", \"cursor\": \""
        << CursorName(w.cursor) << "\", \"rect\": [" << w.rect.left << ", " << w.rect.top << ", "
        << w.rect.right << ", " << w.rect.bottom << "]";
    // Written only when it holds, and only for a window without a parent; a reader takes its
    // absence as false. The scroll member below is likewise there only when the window has a bar.
    if (w.parent == 0 && w.maximized) out << ", \"maximized\": true";
    if (HasScrollBar(w.handle)) {
        ScrollRange range = GetScrollRange(w.handle);
        out << ", \"scroll\": {\"min\": " << range.minimum << ", \"max\": " << range.maximum
            << ", \"pos\": " << GetScrollPos(w.handle) << "}";
    }
    out << "}\n";
}

void PrintDialog(std::ostream& out, WindowHandle dialog) {
    out << "{\"dialog\": " << Json(DialogName(dialog)) << ", \"controls\": [";
    const char* separator = "";
    for (const ControlView& control : DialogControls(dialog)) {
        // "checked" is a number, not true or false, because a three-state box has a third value: 0
        // unchecked, 1 checked, 2 partly checked.
        out << separator << "{\"id\": " << control.id << ", \"kind\": \""
            << ControlKindName(control.kind) << "\", \"text\": " << Json(control.text)
            << ", \"checked\": " << control.checked << ", \"enabled\": " << Bool(control.enabled)
            << ", \"focus\": " << Bool(control.focus);
        // For a list box the "text" above is just the selected line, so the whole contents follow
        // here.
        if (control.kind == ControlKind::ListBox) {
            out << ", \"items\": [";
            for (std::size_t i = 0; i < control.items.size(); ++i)
                out << (i > 0 ? ", " : "") << Json(control.items[i]);
            out << "]";
        }
        out << "}";
        separator = ", ";
    }
    out << "], \"caption\": " << Json(DialogCaption(dialog));
    // Id 0 with an empty text is what DialogHint gives when no hint is shown. Either one being set
    // is enough to print the member.
    if (const HintView hint = DialogHint(dialog); hint.id != 0 || !hint.text.empty())
        out << ", \"hint\": {\"id\": " << hint.id << ", \"text\": " << Json(hint.text) << "}";
    out << "}\n";
}

// Each entry carries both the command's number and its registered name; a number without a name
// gives an empty string, not null.
void PrintMenu(std::ostream& out, WindowHandle window) {
    out << "{\"menu\": [";
    const char* separator = "";
    for (const MenuEntryView& entry : ListMenuEntries(window)) {
        out << separator << "{\"popup\": " << Json(entry.popup)
            << ", \"command\": " << entry.command << ", \"text\": " << Json(entry.text)
            << ", \"checked\": " << Bool(entry.checked) << ", \"grey\": " << Bool(entry.grey)
            << ", \"name\": " << Json(CommandNameOfNumber(entry.command)) << "}";
        separator = ", ";
    }
    out << "]}\n" << std::flush;
}

void PrintClipboard(std::ostream& out) {
    std::optional<std::string> text = GetClipboardText();
    // No text is null without quotes, which a reader can tell from a string.
    out << "{\"clipboard\": {\"text\": " << (text ? Json(*text) : "null") << ", \"image\": ";
    std::optional<Size> size = ClipboardBitmapSize();
    if (!size) {
        // Closes the clipboard object and the outer one. The end of the function closes three,
        // since the image object is open there too.
        out << "null}}\n" << std::flush;
        return;
    }
    out << "{\"width\": " << size->width << ", \"height\": " << size->height;
    // The copy can fail although the size is known, for want of memory; then the width and height
    // stand without rows.
    std::optional<MonoBitmap> bitmap = CopyClipboardToMonochrome();
    if (bitmap && size->width <= kDumpedPictureSide && size->height <= kDumpedPictureSide) {
        out << ", \"rows\": [";
        for (int y = 0; y < bitmap->height; ++y) {
            std::string row;
            for (int x = 0; x < bitmap->width; ++x) {
                // Eight pixels share a byte, the leftmost in its highest bit, and each row starts
                // at a multiple of BytesPerRow. For x = 10 that is byte 1 of the row and the mask
                // 0x80 >> 2 = 0x20. A set bit prints as '.', a clear one as '#'.
                const std::uint8_t byte =
                    bitmap->bits[static_cast<std::size_t>(y * bitmap->BytesPerRow() + x / 8)];
                row += (byte & (0x80 >> (x % 8))) != 0 ? '.' : '#';
            }
            out << (y > 0 ? ", " : "") << Json(row);
        }
        out << "]";
    }
    out << "}}}\n" << std::flush;
}

// A list without timers still prints its line, with an empty array, so each call gives exactly one
// line.
void PrintTimers(std::ostream& out) {
    out << "{\"timers\": [";
    const char* separator = "";
    for (const TimerView& timer : ArmedTimers()) {
        out << separator << "{\"window\": " << timer.window << ", \"id\": " << timer.id
            << ", \"delay\": " << timer.delay << "}";
        separator = ", ";
    }
    out << "]}\n" << std::flush;
}

// The request holds only the question, so the caller passes the answer and whether it was a
// default.
void PrintBox(std::ostream& out, const ov::MessageBoxRequest& box, ov::BoxAnswer answer,
              bool defaulted) {
    out << "{\"box\": {\"caption\": " << Json(box.caption) << ", \"text\": " << Json(box.text)
        << ", \"buttons\": \"" << ButtonsName(box.buttons) << "\", \"icon\": \""
        << IconName(box.icon) << "\", \"systemModal\": " << Bool(box.systemModal)
        << ", \"answer\": \"" << AnswerName(answer) << "\", \"defaulted\": " << Bool(defaulted)
        << "}}\n"
        << std::flush;
}

}  // namespace wsys::automation
