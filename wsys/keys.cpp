/*
 * Translates key strokes to and from text. Parsing strips modifier prefixes from the front, in
 * whatever order they stand, and looks up what is left as a bare key; writing puts the modifiers
 * back in table order, so "shift+ctrl+f7" comes back as "Ctrl+Shift+F7". Both directions read the
 * same two tables, so an entry added there serves both.
 */
#include "wsys/keys.h"

#include <array>
#include <cctype>

namespace wsys {
namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// The first name of a key is the one KeyName gives.
constexpr std::array kNamedKeys{
    NamedKey{"Backspace", Key::Backspace},
    NamedKey{"Tab", Key::Tab},
    NamedKey{"Enter", Key::Enter},
    NamedKey{"Return", Key::Enter},
    NamedKey{"Esc", Key::Escape},
    NamedKey{"Escape", Key::Escape},
    NamedKey{"Space", Key::Space},
    NamedKey{"SpaceBar", Key::Space},
    NamedKey{"PageUp", Key::PageUp},
    NamedKey{"PageDown", Key::PageDown},
    NamedKey{"PageDn", Key::PageDown},
    NamedKey{"End", Key::End},
    NamedKey{"Home", Key::Home},
    NamedKey{"Left", Key::Left},
    NamedKey{"Up", Key::Up},
    NamedKey{"Right", Key::Right},
    NamedKey{"Down", Key::Down},
    NamedKey{"Print", Key::Print},
    NamedKey{"Insert", Key::Insert},
    NamedKey{"Ins", Key::Insert},
    NamedKey{"Delete", Key::Delete},
    NamedKey{"Del", Key::Delete},
    NamedKey{"Keypad+", Key::KeypadPlus},
    NamedKey{"Keypad-", Key::KeypadMinus},
    NamedKey{"+", Key::Plus},
    NamedKey{"-", Key::Minus},
};

struct NamedModifier {
    std::string_view prefix;
    Modifier modifier;
};

// The order here is the order in which KeyName writes the modifiers.
constexpr std::array kModifiers{NamedModifier{"Ctrl+", kCtrl}, NamedModifier{"Shift+", kShift},
                                NamedModifier{"Alt+", kAlt}};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values, which a plain
        // char can hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<Key> ParseBareKey(std::string_view name) {
    for (const NamedKey& named : kNamedKeys) {
        if (EqualNoCase(named.name, name)) return named.key;
    }
    // A lone "f" ends here as the letter F, since a function key needs at least two characters.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return static_cast<Key>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            number = number * 10 + (c - '0');
            // Stopping inside the loop keeps a long run of digits from overflowing the number.
            // "F0" passes the loop but fails the test below, and "F07" is read as F7.
            if (number > 12) return std::nullopt;
        }
        if (number >= 1) return static_cast<Key>(static_cast<int>(Key::F1) + number - 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> ParseKeyName(std::string_view name) {
    KeyStroke stroke;
    bool stripped = true;
    // Each pass tries the prefixes in table order, so other orders need more passes: "Alt+Ctrl+A"
    // loses "Alt+" in the first and "Ctrl+" in the second, and the third finds nothing and ends
    // the loop.
    while (stripped) {
        stripped = false;
        for (const NamedModifier& named : kModifiers) {
            // "Ctrl++" is Ctrl with the plus key, so a prefix must leave a key name behind.
            if (name.size() > named.prefix.size() &&
                EqualNoCase(name.substr(0, named.prefix.size()), named.prefix)) {
                stroke.modifiers |= named.modifier;
                name.remove_prefix(named.prefix.size());
                stripped = true;
            }
        }
    }
    std::optional<Key> key = ParseBareKey(name);
    if (!key) return std::nullopt;
    stroke.key = *key;
    return stroke;
}

std::string KeyName(const KeyStroke& stroke) {
    std::string name;
    for (const NamedModifier& named : kModifiers) {
        if ((stroke.modifiers & named.modifier) != 0) name += named.prefix;
    }
    int code = static_cast<int>(stroke.key);
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == stroke.key) return name + std::string(named.name);
    }
    if (code >= static_cast<int>(Key::F1) && code <= static_cast<int>(Key::F12)) {
        // F7 has code 118, and 118 - 112 + 1 gives the 7.
        return name + "F" + std::to_string(code - static_cast<int>(Key::F1) + 1);
    }
    return name + std::string(1, static_cast<char>(code));
}

}  // namespace wsys
