/*
 * Runs a wrapping multi-line text field, with one EditState per window handle that EditProc
 * creates, feeds and erases. Each message becomes a caret move (MoveCaret), a change of the text
 * (ReplaceSelection), a scroll or a repaint. Nothing about the wrapping is cached: whatever needs
 * lines or pixels builds a short-lived Layout from the current text, font and width. User edits go
 * through ReplaceSelection, which keeps the limit, the undo copy, the flags and the notification
 * to the parent together; only EditSetText and EditUndo put a text in place without it. The public
 * functions at the end look the state up by handle and do nothing, or give an empty answer, when
 * there is none.
 */
#include "wsys/edit.h"

#include <QFontMetrics>
#include <algorithm>
#include <map>
#include <vector>

#include "wsys/clipboard.h"
#include "wsys/detail.h"
#include "wsys/keys.h"
#include "wsys/msgbox.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys {
namespace {

// Also the limit that EditLimitText falls back to when it is given zero or less.
constexpr int kDefaultLimit = 30000;
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;
constexpr int kTabStopChars = 8;
constexpr int kWheelLines = 3;
constexpr std::string_view kLineBreak = "\r\n";

// One line as shown: the characters from `start` to `end`, not counting a line break.
struct Line {
    // Where a line was wrapped, its end is the start of the next line; where a line break ended
    // it, the next line starts two characters after its end.
    int start = 0;
    int end = 0;
};

// All positions here are byte offsets into `text`, from 0 to its size inclusive. The caret may lie
// on either side of the anchor, so code that needs the selection in order takes the minimum and
// maximum of the two; equal values mean that nothing is selected.
struct EditState {
    std::string text;
    int limit = kDefaultLimit;
    int anchor = 0;  // the selection runs from the anchor to the caret
    int caret = 0;
    bool modified = false;
    int topLine = 0;
    int wantedX = -1;  // kept while the caret goes up and down
    bool focused = false;
    bool dragging = false;
    // The one change that can be undone: the text and selection before it. A run of typed
    // characters is one change.
    std::string undoText;
    // These belong to undoText: EditUndo exchanges all three with the live values, so they must be
    // saved together.
    int undoAnchor = 0;
    int undoCaret = 0;
    bool canUndo = false;
    bool typing = false;
};

// A map keeps its elements in place when others are added or erased, so the EditState reference
// handed down through the handlers stays good while other fields come and go. It ends only when
// this field's own entry is erased.
std::map<WindowHandle, EditState>& Edits() {
    static std::map<WindowHandle, EditState> edits;
    return edits;
}

EditState* FindEdit(WindowHandle edit) {
    auto found = Edits().find(edit);
    return found != Edits().end() ? &found->second : nullptr;
}

// Measures and lays out the text of one field in its font and width.
class Layout {
  public:
    // The layout keeps a reference to the state's text, not a copy. It must not outlive the state,
    // and its lines no longer match once the text changes, which is why it is built as a local for
    // one operation.
    Layout(const EditState& state, const Rect& area)
        : text_(state.text), metrics_(detail::ToQFont(EditFont())), width_(area.Width()) {
        // At least 1, because XOf divides by it; the line height below is a divisor too, in
        // VisibleLines and PositionAtPoint. A font may report a negative leading, which is left
        // out of the height.
        tabWidth_ = std::max(1, kTabStopChars * metrics_.averageCharWidth());
        lineHeight_ = std::max(1, metrics_.height() + std::max(0, metrics_.leading()));
        BuildLines();
    }

    const std::vector<Line>& Lines() const { return lines_; }
    int LineHeight() const { return lineHeight_; }

    // The x of the position in its line, from the line's left edge; tabs go to the next stop.
    int XOf(const Line& line, int position) const {
        // Text between tabs is measured as whole runs, and a tab moves x to the next multiple of
        // the tab width. With stops every 48 pixels and "ab" 12 wide, the character after "ab" and
        // a tab starts at (12 / 48 + 1) * 48 = 48. Text that ends exactly on 48 goes on to 96, so
        // a tab has a width wherever it stands.
        int x = 0;
        int segment = line.start;
        for (int i = line.start; i < position; ++i) {
            if (text_[static_cast<std::size_t>(i)] != '\t') continue;
            x += Advance(segment, i);
            x = (x / tabWidth_ + 1) * tabWidth_;
            segment = i + 1;
        }
        return x + Advance(segment, position);
    }

    int LineOf(int position) const {
        for (std::size_t i = 1; i < lines_.size(); ++i) {
            if (lines_[i].start > position) return static_cast<int>(i) - 1;
        }
        return static_cast<int>(lines_.size()) - 1;
    }

    // The position in the line nearest to x.
    int PositionAt(const Line& line, int x) const {
        // Only a smaller distance replaces the best one, so a tie goes to the earlier position.
        // With characters 6 pixels wide, x = 8 gives position 1 (2 pixels off, against 4 for
        // position 2), and x = 9 also gives 1.
        int best = line.start;
        int bestDistance = std::abs(x);
        for (int p = line.start + 1; p <= line.end; ++p) {
            int distance = std::abs(XOf(line, p) - x);
            if (distance < bestDistance) {
                best = p;
                bestDistance = distance;
            }
        }
        return best;
    }

  private:
    int Advance(int from, int to) const {
        if (to <= from) return 0;
        return metrics_.horizontalAdvance(detail::ToQt(std::string_view(text_).substr(
            static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
    }

    // Lines of one paragraph: as many characters as fit, broken after the last blank that
    // fits (a word wider than the field is broken where it must be); blanks may hang over.
    void BuildParagraph(int start, int end) {
        // Expects start < end; BuildLines handles empty paragraphs itself. The lines join without
        // gaps, each starting where the one before it ended.
        do {
            Line line{start, start};
            // No character is narrower than two pixels: a line holds at most this many.
            int low = start + 1, high = std::min(end, start + width_ / 2 + 1);
            while (low <= high) {  // the longest run from `start` that fits
                int middle = (low + high) / 2;
                // XOf reads only the start of the line it is given, so a trial line will do. The
                // halving relies on a longer run not being narrower than a shorter one.
                if (XOf(Line{start, middle}, middle) <= width_) {
                    line.end = middle;
                    low = middle + 1;
                } else {
                    high = middle - 1;
                }
            }
            // Not even one character fits, as in a field of width zero. One is taken all the same,
            // since a line without characters would leave `start` where it is and the loop would
            // not end.
            if (line.end == start) line.end = std::min(start + 1, end);
            // The fit ended inside a word, so the line goes back to just after its last blank. If
            // 8 characters of "hello world" fit, the search back from position 7 finds the blank
            // at 5 and the line ends at 6, leaving "world" for the next one. A blank found before
            // `start` belongs to an earlier line and is ignored.
            if (line.end < end && text_[static_cast<std::size_t>(line.end)] != ' ') {
                std::size_t blank = text_.rfind(' ', static_cast<std::size_t>(line.end - 1));
                if (blank != std::string::npos && static_cast<int>(blank) >= start)
                    line.end = static_cast<int>(blank) + 1;
            }
            // Blanks that follow stay on this line even past the field's width, so that a wrapped
            // line does not begin with them.
            while (line.end < end && text_[static_cast<std::size_t>(line.end)] == ' ')
                ++line.end;
            lines_.push_back(line);
            start = line.end;
        } while (start < end);
    }

    void BuildLines() {
        int start = 0;
        const int size = static_cast<int>(text_.size());
        for (;;) {
            std::size_t found = text_.find(kLineBreak, static_cast<std::size_t>(start));
            int end = found == std::string::npos ? size : static_cast<int>(found);
            if (end == start)
                lines_.push_back(Line{start, start});
            else
                BuildParagraph(start, end);
            if (found == std::string::npos) break;
            start = end + static_cast<int>(kLineBreak.size());
        }
    }

    const std::string& text_;
    QFontMetrics metrics_;
    int width_;
    int tabWidth_ = 1;
    int lineHeight_ = 1;
    std::vector<Line> lines_;
};

void NotifyParent(WindowHandle edit, wsys::Notify code) {
    SendMessage(GetParent(edit), MessageKind::Command, GetChildId(edit),
                static_cast<std::intptr_t>(code));
}

// At least 1 even in a field lower than one line, so that paging still moves and the caret's line
// counts as visible.
int VisibleLines(WindowHandle edit, const Layout& layout) {
    return std::max(1, EditFormattingRect(edit).Height() / layout.LineHeight());
}

// Scrolls so that the caret's line is shown, and redraws.
void ShowCaret(WindowHandle edit, EditState& state) {
    Layout layout(state, EditFormattingRect(edit));
    int line = layout.LineOf(state.caret);
    int visible = VisibleLines(edit, layout);
    if (line < state.topLine) state.topLine = line;
    if (line >= state.topLine + visible) state.topLine = line - visible + 1;
    state.topLine = std::clamp(state.topLine, 0, static_cast<int>(layout.Lines().size()) - 1);
    InvalidateWindow(edit, true);
}

// With `extend` the anchor stays and the selection grows or shrinks; without it the selection
// collapses to the caret. Any move also ends the run of typing, so characters typed afterwards are
// a separate change for the undo.
void MoveCaret(WindowHandle edit, EditState& state, int position, bool extend) {
    state.caret = std::clamp(position, 0, static_cast<int>(state.text.size()));
    if (!extend) state.anchor = state.caret;
    state.typing = false;
    ShowCaret(edit, state);
}

// Replaces the selection by `inserted`, as the user's change; false (after a beep) when the
// text would grow beyond its limit.
bool ReplaceSelection(WindowHandle edit, EditState& state, std::string_view inserted, bool typed) {
    int from = std::min(state.anchor, state.caret);
    int to = std::max(state.anchor, state.caret);
    int grown =
        static_cast<int>(state.text.size()) - (to - from) + static_cast<int>(inserted.size());
    // Removing text is let through whatever the size, because EditSetText does not check the limit
    // and a text already beyond it must still be possible to shorten.
    if (grown > state.limit && !inserted.empty()) {
        MessageBeep();
        return false;
    }
    // The undo copy is left alone only when a typed character follows another with nothing
    // selected. After typing "a", "b" and "c" it still holds the text from before the "a", so one
    // undo takes away all three.
    if (!(typed && state.typing && from == to)) {
        state.undoText = state.text;
        state.undoAnchor = state.anchor;
        state.undoCaret = state.caret;
        state.canUndo = true;
    }
    state.text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from),
                       inserted);
    state.caret = state.anchor = from + static_cast<int>(inserted.size());
    state.typing = typed;
    state.modified = true;
    // The caret stands somewhere new, so the next move up or down takes its x from there.
    state.wantedX = -1;
    ShowCaret(edit, state);
    // Sent when text, caret and flags are all in place, so a parent that reads the field in its
    // handler finds the finished change. Nothing after it uses the state.
    NotifyParent(edit, wsys::Notify::Change);
    return true;
}

std::string SelectedText(const EditState& state) {
    const int from = std::min(state.anchor, state.caret);
    const int to = std::max(state.anchor, state.caret);
    return state.text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

void CopySelection(const EditState& state) {
    if (state.anchor != state.caret) SetClipboardText(SelectedText(state));
}

// Without a selection it stops early; otherwise an empty replacement would overwrite the undo copy
// and report a change that did not happen. The copy comes first because the replacement takes the
// text away.
void CutSelection(WindowHandle edit, EditState& state) {
    if (state.anchor == state.caret) return;
    CopySelection(state);
    ReplaceSelection(edit, state, {}, false);
}

// The clipboard's text in place of the selection, as much of it as the limit lets in (with a
// beep when that is not all); false when the clipboard holds no text.
bool PasteClipboard(WindowHandle edit, EditState& state) {
    std::optional<std::string> text = GetClipboardText();
    if (!text) return false;
    const int selected = std::abs(state.caret - state.anchor);
    // The selected characters are about to go, so their space counts as free: limit 10, 8
    // characters in the field and 3 of them selected leave room for 5. The text is cut to that
    // beforehand, so ReplaceSelection does not refuse it.
    const int room = state.limit - static_cast<int>(state.text.size()) + selected;
    std::size_t fits = static_cast<std::size_t>(std::max(room, 0));
    if (text->size() > fits) {
        // A line break stays whole.
        if (fits > 0 && (*text)[fits - 1] == '\r') --fits;
        text->resize(fits);
        MessageBeep();
    }
    // When nothing fits, the selection is left as it is instead of being deleted. The answer is
    // still true, since the clipboard did hold text.
    if (!text->empty()) ReplaceSelection(edit, state, *text, false);
    return true;
}

// The position one character before or after, a line break counting as one.
int Step(const std::string& text, int position, int direction) {
    if (direction < 0) {
        if (position >= 2 &&
            text.compare(static_cast<std::size_t>(position - 2), 2, kLineBreak) == 0)
            return position - 2;
        return std::max(0, position - 1);
    }
    if (text.compare(static_cast<std::size_t>(position), 2, kLineBreak) == 0) return position + 2;
    return std::min(static_cast<int>(text.size()), position + 1);
}

// Punctuation counts as part of a word; only blanks, tabs and the characters of a line break
// separate words.
bool IsWordCharacter(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

// The start of the word before or after the position.
int WordStep(const std::string& text, int position, int direction) {
    // Going back skips the separators first and then the word; going forward skips the rest of the
    // word first and then the separators. In "one two", position 1 goes forward to 4, and 4 goes
    // back to 0. Line breaks are separators, so the caret passes from line to line this way.
    const int size = static_cast<int>(text.size());
    auto at = [&](int i) { return text[static_cast<std::size_t>(i)]; };
    if (direction < 0) {
        while (position > 0 && !IsWordCharacter(at(position - 1)))
            --position;
        while (position > 0 && IsWordCharacter(at(position - 1)))
            --position;
        return position;
    }
    while (position < size && IsWordCharacter(at(position)))
        ++position;
    while (position < size && !IsWordCharacter(at(position)))
        ++position;
    return position;
}

void Erase(WindowHandle edit, EditState& state, int direction) {
    if (state.anchor == state.caret) {
        // With nothing selected, the neighbouring character is selected and then deleted like any
        // selection, a line break going as a whole. The undo copy is taken with that character
        // selected, so undoing a Backspace brings it back selected.
        int other = Step(state.text, state.caret, direction);
        if (other == state.caret) return;
        state.anchor = other;
    }
    ReplaceSelection(edit, state, {}, false);
}

// Up and down by lines, keeping the x the caret had.
void MoveByLines(WindowHandle edit, EditState& state, int lines, bool extend) {
    Layout layout(state, EditFormattingRect(edit));
    const Line& from = layout.Lines()[static_cast<std::size_t>(layout.LineOf(state.caret))];
    int x = state.wantedX >= 0 ? state.wantedX : layout.XOf(from, state.caret);
    // Moving beyond the first or last line stops there, still at the wanted x, so a page move near
    // either end goes as far as it can.
    int target = std::clamp(layout.LineOf(state.caret) + lines, 0,
                            static_cast<int>(layout.Lines().size()) - 1);
    MoveCaret(edit, state, layout.PositionAt(layout.Lines()[static_cast<std::size_t>(target)], x),
              extend);
    // The x asked for is stored, not the one reached. From x = 60 through a line only 20 pixels
    // long, the caret stops at 20 and returns to about 60 on the next long line.
    state.wantedX = x;
}

// Handles only the keys that move, delete or use the clipboard. Enter, Tab and Backspace change
// the text through OnCharacter.
void OnKey(WindowHandle edit, EditState& state, Key key, unsigned modifiers) {
    const bool extend = (modifiers & kShift) != 0;
    const bool control = (modifiers & kCtrl) != 0;
    auto to = [&](int position) { MoveCaret(edit, state, position, extend); };
    switch (key) {
        case Key::Left:
        case Key::Right: {
            const int direction = key == Key::Left ? -1 : 1;
            // A selection collapses to its end on that side.
            if (!extend && state.anchor != state.caret) {
                return to(direction < 0 ? std::min(state.anchor, state.caret)
                                        : std::max(state.anchor, state.caret));
            }
            return to(control ? WordStep(state.text, state.caret, direction)
                              : Step(state.text, state.caret, direction));
        }
        case Key::Up:
            return MoveByLines(edit, state, -1, extend);
        case Key::Down:
            return MoveByLines(edit, state, 1, extend);
        case Key::PageUp:
        case Key::PageDown: {
            // A page is the number of lines that fit in the field now, so it follows the field's
            // size.
            Layout layout(state, EditFormattingRect(edit));
            int lines = VisibleLines(edit, layout);
            return MoveByLines(edit, state, key == Key::PageUp ? -lines : lines, extend);
        }
        case Key::Home:
        case Key::End: {
            if (control) return to(key == Key::Home ? 0 : static_cast<int>(state.text.size()));
            Layout layout(state, EditFormattingRect(edit));
            const Line& line = layout.Lines()[static_cast<std::size_t>(layout.LineOf(state.caret))];
            return to(key == Key::Home ? line.start : line.end);
        }
        case Key::Delete:
            if (!extend) return Erase(edit, state, 1);
            if (!control) CutSelection(edit, state);
            return;
        case Key::Insert:
            if (extend && !control) PasteClipboard(edit, state);
            if (control && !extend) CopySelection(state);
            return;
        default:
            return;
    }
}

void OnCharacter(WindowHandle edit, EditState& state, char c) {
    // Plain char may be signed, and then characters from 128 up are negative and would fail the
    // test for 32 and above; accented letters would be dropped.
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\b') return Erase(edit, state, -1);
    if (c == '\r') {
        // Not passed as typed, so it is an undo step of its own, and the characters typed after it
        // begin another.
        ReplaceSelection(edit, state, kLineBreak, false);
        return;
    }
    // Other control characters are ignored.
    if (byte >= 32 || c == '\t') ReplaceSelection(edit, state, std::string_view(&c, 1), true);
}

int PositionAtPoint(WindowHandle edit, const EditState& state, Point point) {
    Rect area = EditFormattingRect(edit);
    Layout layout(state, area);
    int line = state.topLine + (point.y - area.top) / layout.LineHeight();
    // Division rounds towards zero, so a point a few pixels above the area would give the top line
    // itself. Taking the line before it lets a drag above the field scroll up, as MoveCaret brings
    // that line into view. Below the area the quotient already passes the last visible line and
    // scrolls down.
    if (point.y < area.top) line = state.topLine - 1;
    line = std::clamp(line, 0, static_cast<int>(layout.Lines().size()) - 1);
    return layout.PositionAt(layout.Lines()[static_cast<std::size_t>(line)], point.x - area.left);
}

void SelectWordAt(WindowHandle edit, EditState& state, int position) {
    const int size = static_cast<int>(state.text.size());
    int start = position, end = position;
    // Grows both ways from the position. In "one two", position 3, just after "one", selects
    // "one"; between two blanks the selection is empty.
    while (start > 0 && IsWordCharacter(state.text[static_cast<std::size_t>(start - 1)]))
        --start;
    while (end < size && IsWordCharacter(state.text[static_cast<std::size_t>(end)]))
        ++end;
    state.anchor = start;
    // Extending keeps the anchor just set at the word's start.
    MoveCaret(edit, state, end, true);
}

void OnMouse(WindowHandle edit, EditState& state, const Message& message) {
    const Point point = UnpackPoint(message.lParam);
    switch (message.kind) {
        case MessageKind::LButtonDown:
            SetFocus(edit);
            // Set after SetFocus, because gaining the focus clears the flag in SetFocused.
            state.dragging = true;
            return MoveCaret(edit, state, PositionAtPoint(edit, state, point),
                             (message.wParam & kMouseShift) != 0);
        case MessageKind::LButtonDoubleClick:
            return SelectWordAt(edit, state, PositionAtPoint(edit, state, point));
        case MessageKind::MouseMove:
            // The button bit is tested as well as the flag, so that a button let go without this
            // field being told does not go on selecting.
            if (state.dragging && (message.wParam & kMouseLeft) != 0)
                MoveCaret(edit, state, PositionAtPoint(edit, state, point), true);
            return;
        case MessageKind::LButtonUp:
            state.dragging = false;
            return;
        default:
            return;
    }
}

void OnWheel(WindowHandle edit, EditState& state, int steps) {
    Layout layout(state, EditFormattingRect(edit));
    // Scrolling stops with the last page full: 20 lines with 5 visible allow a top line of at most
    // 15. A positive step goes towards the start of the text. The caret stays where it is and may
    // leave the view until the next ShowCaret.
    int last = std::max(0, static_cast<int>(layout.Lines().size()) - VisibleLines(edit, layout));
    state.topLine = std::clamp(state.topLine - steps * kWheelLines, 0, last);
    InvalidateWindow(edit, true);
}

// One line: its runs of text between tabs, the selected part inverted.
void PaintLine(Surface& surface, const EditState& state, const Layout& layout, const Line& line,
               Point origin) {
    const int from = std::min(state.anchor, state.caret);
    const int to = std::max(state.anchor, state.caret);
    // The line is cut at both sides of each tab and at the selection's ends, so each piece lies
    // wholly inside or outside the selection. For "ab", a tab and "cd" with 1 to 4 selected, the
    // cuts are 0, 1, 2, 3, 4 and 5: "b" and "c" are drawn inverted, "a" and "d" plain, and the tab
    // is skipped.
    std::vector<int> cuts{line.start};
    for (int i = line.start; i < line.end; ++i) {
        if (state.text[static_cast<std::size_t>(i)] == '\t') {
            cuts.push_back(i);
            cuts.push_back(i + 1);
        }
    }
    for (int bound : {from, to}) {
        if (bound > line.start && bound < line.end) cuts.push_back(bound);
    }
    cuts.push_back(line.end);
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        int start = cuts[i], end = cuts[i + 1];
        // Cuts that coincide, as with two tabs in a row or a tab at the line's start, leave empty
        // pieces.
        if (start >= end || state.text[static_cast<std::size_t>(start)] == '\t') continue;
        // Measured from the line's start by the same XOf that places the caret and finds mouse
        // positions, so all three agree.
        int x = origin.x + layout.XOf(line, start);
        surface.TextOut(
            x, origin.y,
            std::string_view(state.text)
                .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
        if (start >= from && end <= to && from < to) {
            surface.InvertRect(Rect{x, origin.y, origin.x + layout.XOf(line, end),
                                    origin.y + layout.LineHeight()});
        }
    }
}

void OnPaint(WindowHandle edit, const EditState& state) {
    PaintSurface surface = BeginPaint(edit);
    const Rect area = EditFormattingRect(edit);
    surface.FillRect(GetClientRect(edit), GetSysColor(SystemColor::WindowBackground));
    // Must be the font that Layout measures with; otherwise text, caret and mouse positions would
    // drift apart.
    surface.SelectFont(EditFont());
    Layout layout(state, area);
    const auto& lines = layout.Lines();
    const int visible = VisibleLines(edit, layout);
    for (int i = state.topLine; i < static_cast<int>(lines.size()) && i < state.topLine + visible;
         ++i) {
        Point origin{area.left, area.top + (i - state.topLine) * layout.LineHeight()};
        PaintLine(surface, state, layout, lines[static_cast<std::size_t>(i)], origin);
    }
    // The caret is drawn as part of the painting, so any change of its place or of the focus needs
    // an invalidation to show.
    int caretLine = layout.LineOf(state.caret);
    if (state.focused && caretLine >= state.topLine && caretLine < state.topLine + visible) {
        const Line& line = lines[static_cast<std::size_t>(caretLine)];
        int x = area.left + layout.XOf(line, state.caret);
        int y = area.top + (caretLine - state.topLine) * layout.LineHeight();
        surface.DrawLine(Point{x, y}, Point{x, y + layout.LineHeight() - 1});
    }
    EndPaint(surface);
}

// A change of focus either way ends a drag and redraws the field, because the caret is drawn only
// while it has the focus.
void SetFocused(WindowHandle edit, EditState& state, bool focused) {
    state.focused = focused;
    state.dragging = false;
    InvalidateWindow(edit, true);
    NotifyParent(edit, focused ? wsys::Notify::SetFocus : wsys::Notify::KillFocus);
}

}  // namespace

namespace detail {

std::intptr_t EditProc(const Message& message) {
    const WindowHandle edit = message.window;
    // Handled before the lookup, since it makes the entry. Messages that arrive before it or after
    // Destroy find no state and get the default handling.
    if (message.kind == MessageKind::Create) {
        Edits()[edit] = EditState{};
        return 0;
    }
    EditState* state = FindEdit(edit);
    if (state == nullptr) return DefWindowProc(message);
    switch (message.kind) {
        case MessageKind::Destroy:
            Edits().erase(edit);
            return 0;
        case MessageKind::Paint:
            OnPaint(edit, *state);
            return 0;
        case MessageKind::Size:
            // A new width wraps the text differently, so the caret may now be on another line and
            // the top line may have to follow.
            ShowCaret(edit, *state);
            return 0;
        case MessageKind::SetFocus:
        case MessageKind::KillFocus:
            SetFocused(edit, *state, message.kind == MessageKind::SetFocus);
            return 0;
        case MessageKind::KeyDown:
            OnKey(edit, *state, static_cast<Key>(message.wParam),
                  static_cast<unsigned>(message.lParam & 0xFF));
            return 0;
        case MessageKind::Char:
            OnCharacter(edit, *state, static_cast<char>(message.wParam));
            return 0;
        case MessageKind::LButtonDown:
        case MessageKind::LButtonDoubleClick:
        case MessageKind::LButtonUp:
        case MessageKind::MouseMove:
            OnMouse(edit, *state, message);
            return 0;
        case MessageKind::MouseWheel:
            OnWheel(edit, *state, static_cast<int>(message.wParam));
            return 0;
        default:
            return DefWindowProc(message);
    }
}

}  // namespace detail

void EditLimitText(WindowHandle edit, int limit) {
    // Text already in the field is not cut to a smaller limit; the limit is applied when the user
    // next adds something.
    if (EditState* state = FindEdit(edit)) state->limit = limit > 0 ? limit : kDefaultLimit;
}

std::string EditGetText(WindowHandle edit) {
    EditState* state = FindEdit(edit);
    return state != nullptr ? state->text : std::string();
}

std::string EditGetLine(WindowHandle edit, int line) {
    EditState* state = FindEdit(edit);
    if (state == nullptr || line < 0) return std::string();
    Layout layout(*state, EditFormattingRect(edit));
    if (line >= static_cast<int>(layout.Lines().size())) return std::string();
    const Line& shown = layout.Lines()[static_cast<std::size_t>(line)];
    // Blanks that hang over the edge of a wrapped line are part of what is returned.
    return state->text.substr(static_cast<std::size_t>(shown.start),
                              static_cast<std::size_t>(shown.end - shown.start));
}

void EditSetText(WindowHandle edit, std::string_view text) {
    EditState* state = FindEdit(edit);
    if (state == nullptr) return;
    // The limit and the focus belong to the field and not to its text, so they outlast the reset.
    // Losing the focus flag would hide the caret until the focus came back.
    const int limit = state->limit;
    const bool focused = state->focused;
    *state = EditState{};
    state->text = text;
    state->limit = limit;
    state->focused = focused;
    InvalidateWindow(edit, true);
    // The parent is told of this change too, so a handler that sets the text in answer to Change
    // would set itself off again.
    NotifyParent(edit, wsys::Notify::Change);
}

bool EditGetModify(WindowHandle edit) {
    EditState* state = FindEdit(edit);
    return state != nullptr && state->modified;
}

void EditSetModify(WindowHandle edit, bool modified) {
    if (EditState* state = FindEdit(edit)) state->modified = modified;
}

Selection EditGetSelection(WindowHandle edit) {
    EditState* state = FindEdit(edit);
    return state != nullptr ? Selection{state->anchor, state->caret} : Selection{};
}

void EditSetSelection(WindowHandle edit, Selection selection) {
    EditState* state = FindEdit(edit);
    if (state == nullptr) return;
    const int size = static_cast<int>(state->text.size());
    // MoveCaret clamps only the caret, so the anchor is clamped here. Equal start and end just
    // place the caret; the text and the changed flag stay as they are.
    state->anchor = std::clamp(selection.start, 0, size);
    MoveCaret(edit, *state, selection.end, true);
}

bool EditCanUndo(WindowHandle edit) {
    EditState* state = FindEdit(edit);
    return state != nullptr && state->canUndo;
}

void EditUndo(WindowHandle edit) {
    EditState* state = FindEdit(edit);
    if (state == nullptr || !state->canUndo) return;
    // Exchanging instead of copying keeps the undone state, so a second call restores it and
    // canUndo stays true. After "ab" became "abc", the calls give "ab", then "abc" again.
    std::swap(state->text, state->undoText);
    std::swap(state->anchor, state->undoAnchor);
    std::swap(state->caret, state->undoCaret);
    state->typing = false;
    // Set even when the undo brings back exactly the text that was last set; the flag is not found
    // by comparing texts.
    state->modified = true;
    ShowCaret(edit, *state);
    NotifyParent(edit, wsys::Notify::Change);
}

void EditCut(WindowHandle edit) {
    if (EditState* state = FindEdit(edit)) CutSelection(edit, *state);
}

void EditCopy(WindowHandle edit) {
    if (EditState* state = FindEdit(edit)) CopySelection(*state);
}

bool EditPaste(WindowHandle edit) {
    EditState* state = FindEdit(edit);
    return state != nullptr && PasteClipboard(edit, *state);
}

Rect EditFormattingRect(WindowHandle edit) {
    Rect client = GetClientRect(edit);
    // In a client area narrower or lower than its margins, the right and bottom edges stop at the
    // left and top ones. A width of 3 gives 2 to 2, a width of zero and not a negative one, which
    // Layout handles with one character to a line.
    return Rect{client.left + kMarginX, client.top + kMarginY,
                std::max(client.left + kMarginX, client.right - kMarginX),
                std::max(client.top + kMarginY, client.bottom - kMarginY)};
}

Font EditFont() {
    return Font{};
}

}  // namespace wsys
