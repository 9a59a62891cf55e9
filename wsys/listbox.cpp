/*
 * Runs list boxes whose lines, selection and scroll position live in a map by window handle, from
 * the Create message to Destroy. ListBoxProc turns messages into changes of that state, and the
 * List functions change it for the program. Changes to the lines, the selection or the top line
 * end in Changed, which brings the top line back into range, sets the scroll bar and asks for the
 * repaint that OnPaint carries out. What the user selects goes through Select, which also tells
 * the parent.
 */
#include "wsys/listbox.h"

#include <algorithm>
#include <map>
#include <vector>

#include "wsys/detail.h"
#include "wsys/keys.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/scrollbar.h"
#include "wsys/window.h"

namespace wsys {
namespace {

constexpr int kMarginX = 2;
constexpr int kWheelLines = 3;

// `selected` is an index into `lines`, or -1 for none. `top` is the first line shown; other code
// may push it out of range as long as Changed follows.
struct ListState {
    std::vector<std::string> lines;
    int selected = -1;
    int top = 0;
    bool redraw = true;
};

std::map<WindowHandle, ListState>& Lists() {
    static std::map<WindowHandle, ListState> lists;
    return lists;
}

ListState* FindList(WindowHandle list) {
    auto found = Lists().find(list);
    return found != Lists().end() ? &found->second : nullptr;
}

int LineHeight() {
    TextMetrics metrics = MeasureFont(Font{});
    // At least 1, as the height is a divisor below.
    return std::max(1, metrics.height + metrics.externalLeading);
}

int VisibleLines(WindowHandle list) {
    return std::max(1, GetClientRect(list).Height() / LineHeight());
}

// With 20 lines and room for 5 the last top is 15; a list that fits whole has 0 and cannot scroll.
int LastTop(WindowHandle list, const ListState& state) {
    return std::max(0, static_cast<int>(state.lines.size()) - VisibleLines(list));
}

// Keeps the scroll bar in step and redraws, unless redrawing is off.
void Changed(WindowHandle list, ListState& state) {
    // Clamped even while redrawing is off, so that `top` stays valid; the scroll bar catches up
    // when ListSetRedraw turns drawing on.
    state.top = std::clamp(state.top, 0, LastTop(list, state));
    if (!state.redraw) return;
    SetScrollRange(list, 0, LastTop(list, state));
    SetScrollPos(list, state.top);
    InvalidateWindow(list, true);
}

void ScrollIntoView(WindowHandle list, ListState& state) {
    if (state.selected < 0) return;
    if (state.selected < state.top) state.top = state.selected;
    if (state.selected >= state.top + VisibleLines(list))
        state.top = state.selected - VisibleLines(list) + 1;
}

void Select(WindowHandle list, ListState& state, int index, bool byUser) {
    const int count = static_cast<int>(state.lines.size());
    if (count == 0) return;
    index = std::clamp(index, -1, count - 1);
    // A typed letter that no line begins with arrives as -1 and must leave the selection alone.
    if (byUser && index < 0) return;
    state.selected = index;
    ScrollIntoView(list, state);
    Changed(list, state);
    if (byUser) {
        // Sent last, since the parent's handler may change or destroy the list; `state` must not
        // be used after it.
        SendMessage(GetParent(list), MessageKind::Command, GetChildId(list),
                    static_cast<std::intptr_t>(Notify::SelChange));
    }
}

// The next line after the selected one whose first letter is `c`, ignoring the case of letters.
int NextStartingWith(const ListState& state, char c) {
    const int count = static_cast<int>(state.lines.size());
    auto lower = [](char x) { return x >= 'A' && x <= 'Z' ? static_cast<char>(x + 32) : x; };
    for (int step = 1; step <= count; ++step) {
        int i = (state.selected + step + count) % count;
        const std::string& line = state.lines[static_cast<std::size_t>(i)];
        if (!line.empty() && lower(line[0]) == lower(c)) return i;
    }
    return -1;
}

void OnKey(WindowHandle list, ListState& state, Key key) {
    const int page = VisibleLines(list);
    const int last = static_cast<int>(state.lines.size()) - 1;
    switch (key) {
        case Key::Up:
            return Select(list, state, std::max(0, state.selected - 1), true);
        case Key::Down:
            return Select(list, state, state.selected + 1, true);
        case Key::PageUp:
            return Select(list, state, std::max(0, state.selected - page), true);
        case Key::PageDown:
            return Select(list, state, state.selected + page, true);
        case Key::Home:
            return Select(list, state, 0, true);
        case Key::End:
            return Select(list, state, last, true);
        default:
            return;
    }
}

void OnScroll(WindowHandle list, ListState& state, ScrollCode code, int position) {
    switch (code) {
        case ScrollCode::LineUp:
            --state.top;
            break;
        case ScrollCode::LineDown:
            ++state.top;
            break;
        case ScrollCode::PageUp:
            state.top -= VisibleLines(list);
            break;
        case ScrollCode::PageDown:
            state.top += VisibleLines(list);
            break;
        case ScrollCode::ThumbTrack:
        case ScrollCode::ThumbPosition:
            // The position is a line number, because Changed sets the scroll range to 0..LastTop.
            state.top = position;
            break;
        default:
            return;
    }
    Changed(list, state);
}

int LineAt(const ListState& state, Point point) {
    int index = state.top + point.y / LineHeight();
    return index < static_cast<int>(state.lines.size()) ? index : -1;
}

void OnPaint(WindowHandle list, const ListState& state) {
    PaintSurface surface = BeginPaint(list);
    const Rect client = GetClientRect(list);
    surface.FillRect(client, GetSysColor(SystemColor::WindowBackground));
    const int height = LineHeight();
    // A last line cut by the bottom edge is drawn as far as it shows.
    const int shown = (client.Height() + height - 1) / height;
    const int end = std::min(static_cast<int>(state.lines.size()), state.top + shown);
    for (int i = state.top; i < end; ++i) {
        int y = (i - state.top) * height;
        surface.TextOut(kMarginX, y, state.lines[static_cast<std::size_t>(i)]);
        // Inverting comes after the text, so that text and background swap together across the
        // full width.
        if (i == state.selected) surface.InvertRect(Rect{0, y, client.right, y + height});
    }
    EndPaint(surface);
}

}  // namespace

namespace detail {

std::intptr_t ListBoxProc(const Message& message) {
    const WindowHandle list = message.window;
    if (message.kind == MessageKind::Create) {
        Lists()[list] = ListState{};
        return 0;
    }
    ListState* state = FindList(list);
    // Messages before Create or after Destroy find no state and get the default handling.
    if (state == nullptr) return DefWindowProc(message);
    switch (message.kind) {
        case MessageKind::Destroy:
            Lists().erase(list);
            return 0;
        case MessageKind::Paint:
            OnPaint(list, *state);
            return 0;
        case MessageKind::Size:
            // A new height changes how many lines fit, and with that the last top and the scroll
            // range.
            Changed(list, *state);
            return 0;
        case MessageKind::KeyDown:
            OnKey(list, *state, static_cast<Key>(message.wParam));
            return 0;
        case MessageKind::Char:
            // Leaves out the space and control characters such as Enter. The cast lets bytes from
            // 128 up count as characters instead of as negative numbers.
            if (static_cast<unsigned char>(message.wParam) > 32)
                Select(list, *state, NextStartingWith(*state, static_cast<char>(message.wParam)),
                       true);
            return 0;
        case MessageKind::LButtonDown:
        case MessageKind::LButtonDoubleClick: {
            SetFocus(list);
            int line = LineAt(*state, UnpackPoint(message.lParam));
            if (line < 0) return 0;
            ListClickLine(list, line, message.kind == MessageKind::LButtonDoubleClick);
            return 0;
        }
        case MessageKind::VScroll:
            OnScroll(list, *state, static_cast<ScrollCode>(message.wParam),
                     static_cast<int>(message.lParam));
            return 0;
        case MessageKind::MouseWheel:
            // A positive count scrolls towards the start: 2 moves the top up by 6 lines.
            state->top -= static_cast<int>(message.wParam) * kWheelLines;
            Changed(list, *state);
            return 0;
        default:
            return DefWindowProc(message);
    }
}

}  // namespace detail

int ListInsertString(WindowHandle list, int index, std::string_view text) {
    ListState* state = FindList(list);
    if (state == nullptr) return -1;
    const int count = static_cast<int>(state->lines.size());
    if (index < 0 || index > count) index = count;
    state->lines.insert(state->lines.begin() + index, std::string(text));
    if (state->selected >= index) ++state->selected;
    Changed(list, *state);
    return index;
}

void ListDeleteString(WindowHandle list, int index) {
    ListState* state = FindList(list);
    if (state == nullptr || index < 0 || index >= static_cast<int>(state->lines.size())) return;
    state->lines.erase(state->lines.begin() + index);
    if (state->selected == index) state->selected = -1;
    if (state->selected > index) --state->selected;
    Changed(list, *state);
}

void ListResetContent(WindowHandle list) {
    if (ListState* state = FindList(list)) {
        state->lines.clear();
        state->selected = -1;
        state->top = 0;
        Changed(list, *state);
    }
}

int ListGetCount(WindowHandle list) {
    ListState* state = FindList(list);
    return state != nullptr ? static_cast<int>(state->lines.size()) : 0;
}

std::string ListGetText(WindowHandle list, int index) {
    ListState* state = FindList(list);
    if (state == nullptr || index < 0 || index >= static_cast<int>(state->lines.size())) return {};
    return state->lines[static_cast<std::size_t>(index)];
}

void ListSetSelection(WindowHandle list, int index) {
    ListState* state = FindList(list);
    if (state == nullptr) return;
    // An index out of range clears the selection, unlike in Select, where one past the end means
    // the last line.
    if (index < 0 || index >= static_cast<int>(state->lines.size())) index = -1;
    state->selected = index;
    ScrollIntoView(list, *state);
    Changed(list, *state);
}

int ListGetSelection(WindowHandle list) {
    ListState* state = FindList(list);
    return state != nullptr ? state->selected : -1;
}

void ListSetRedraw(WindowHandle list, bool redraw) {
    if (ListState* state = FindList(list)) {
        state->redraw = redraw;
        if (redraw) Changed(list, *state);
    }
}

void ListClickLine(WindowHandle list, int index, bool doubleClick) {
    ListState* state = FindList(list);
    if (state == nullptr || index < 0 || index >= static_cast<int>(state->lines.size())) return;
    // A double click only reports; it does not move the selection.
    if (doubleClick) {
        SendMessage(GetParent(list), MessageKind::Command, GetChildId(list),
                    static_cast<std::intptr_t>(Notify::DoubleClick));
        return;
    }
    Select(list, *state, index, true);
}

}  // namespace wsys
