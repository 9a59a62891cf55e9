#pragma once

#include <cstdint>
#include <functional>

// The basic values of the window system: handles, rectangles, colours and messages.
namespace wsys {

// Handles are small integers; 0 is none.
using WindowHandle = std::uint16_t;
using MenuHandle = std::uint16_t;
using AccelHandle = std::uint16_t;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// The pointer's shapes.
enum class Cursor { Arrow, Hourglass, IBeam, CrossHair };

enum class SystemColor {
    WindowBackground,
    WindowText,
    GrayText,
    CaptionBackground,
    CaptionText,
    AppWorkspace,  // behind the child windows of an application's main window
};
Color GetSysColor(SystemColor which);

enum class MessageKind {
    Create,
    Destroy,
    Close,
    Paint,
    Size,
    Timer,       // wParam: timer id
    Command,     // wParam: command or control id; lParam: Notify
    SysCommand,  // wParam: system-menu command (SysCommand or the program's own items)
    KeyDown,     // wParam: Key; lParam: modifiers | character << 8
    SysKeyDown,  // as KeyDown, with Alt held
    Char,        // wParam: character; lParam: the modifiers of its key
    SetFocus,
    KillFocus,
    SysColorChange,
    TimeChange,
    VScroll,   // wParam: ScrollCode; lParam: position
    HScroll,   // wParam: ScrollCode; lParam: position
    Activate,  // wParam: 1 when the top-level window became the active one, 0 when it stopped
    InitMenu,  // a menu of the window is about to show, or one of its accelerators was pressed
    QueryEndSession,  // the desktop session wants to end: answer 0 to refuse
    WinIniChange,     // the profile changed
    LButtonDown,      // wParam: MouseKeys; lParam: PackPoint of the client point
    LButtonUp,
    LButtonDoubleClick,
    MouseMove,
    MouseWheel,  // wParam: wheel steps, positive away from the user; lParam: PackPoint
    InitDialog,  // wParam: id of the control that would get the focus
    Quit,        // wParam: exit code
    EndSession,  // the session ends (logout, shutdown, a closed terminal); wParam: the signal
    User,        // free for the programs' own messages
};

// How a command message came about, or what a dialog control reports.
enum class Notify : std::intptr_t {
    Clicked = 0,  // menu item or button
    Accelerator,
    Change,
    SetFocus,
    KillFocus,
    SelChange,
    DoubleClick,
};

// What a scroll bar reports.
enum class ScrollCode : std::intptr_t {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
    EndScroll = 8,
};

// The keys held with a mouse message.
enum MouseKeys : std::intptr_t { kMouseShift = 1, kMouseCtrl = 2, kMouseLeft = 4 };

// A point of a mouse message in one lParam, 16 bits each.
inline std::intptr_t PackPoint(Point p) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(p.y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(p.x & 0xFFFF));
}
inline Point UnpackPoint(std::intptr_t packed) {
    return Point{static_cast<std::int16_t>(packed & 0xFFFF),
                 static_cast<std::int16_t>((packed >> 16) & 0xFFFF)};
}

// Commands of the system menu; the programs' own system-menu items use numbers below 1000.
enum class SysCommand : std::intptr_t {
    Restore = 1001,
    Move,
    Size,
    Minimize,
    Maximize,
    Close,
};

struct Message {
    WindowHandle window = 0;
    MessageKind kind = MessageKind::User;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

using WindowProc = std::function<std::intptr_t(const Message&)>;

}  // namespace wsys
