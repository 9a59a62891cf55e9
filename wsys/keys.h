#pragma once

#include <optional>
#include <string>
#include <string_view>

// Virtual keys and their names ("Ctrl+Right", "Keypad+", "F7", "A").
namespace wsys {

enum class Key : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Print = 42,
    Insert = 45,
    Delete = 46,
    // '0'..'9' and 'A'..'Z' stand for themselves.
    KeypadPlus = 107,
    KeypadMinus = 109,
    F1 = 112,  // F1..F12 follow in order
    F12 = 123,
    Plus = 187,   // the main keyboard's =/+ key
    Minus = 189,  // the main keyboard's -/_ key
};

enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

struct KeyStroke {
    Key key = Key::None;
    unsigned modifiers = kNoModifier;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Parses names such as "Ctrl+Shift+F7", "Keypad+", "Keypad-", "PageDown", "A"; case-insensitive.
std::optional<KeyStroke> ParseKeyName(std::string_view name);
std::string KeyName(const KeyStroke& stroke);

}  // namespace wsys
