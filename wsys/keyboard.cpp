// Our keys from Qt key events, and key presses made by the automation driver.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <array>

#include "wsys/detail.h"

// Qt's own key delivery offers a key to the shortcuts (menu and dialog mnemonics) before the
// focus widget; a key sent as an event skips that step unless it is taken first. Qt exports
// this step for its test library.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace wsys::detail {
namespace {

struct KeyPair {
    int qt;
    Key key;
};

// Both directions search this table from the top and take the first match, so the order matters
// where a key appears twice. Key::Enter goes out as Key_Return and Key::Plus as Key_Plus, while
// Key_Enter and Key_Equal are still understood coming in.
constexpr std::array kPairs{
    KeyPair{Qt::Key_Backspace, Key::Backspace},
    KeyPair{Qt::Key_Tab, Key::Tab},
    KeyPair{Qt::Key_Return, Key::Enter},
    KeyPair{Qt::Key_Enter, Key::Enter},
    KeyPair{Qt::Key_Escape, Key::Escape},
    KeyPair{Qt::Key_Space, Key::Space},
    KeyPair{Qt::Key_PageUp, Key::PageUp},
    KeyPair{Qt::Key_PageDown, Key::PageDown},
    KeyPair{Qt::Key_End, Key::End},
    KeyPair{Qt::Key_Home, Key::Home},
    KeyPair{Qt::Key_Left, Key::Left},
    KeyPair{Qt::Key_Up, Key::Up},
    KeyPair{Qt::Key_Right, Key::Right},
    KeyPair{Qt::Key_Down, Key::Down},
    KeyPair{Qt::Key_Print, Key::Print},
    KeyPair{Qt::Key_Insert, Key::Insert},
    KeyPair{Qt::Key_Delete, Key::Delete},
    KeyPair{Qt::Key_Plus, Key::Plus},
    KeyPair{Qt::Key_Equal, Key::Plus},
    KeyPair{Qt::Key_Minus, Key::Minus},
};

// The keypad's plus and minus get the same Qt codes as the main keyboard's; the KeypadModifier
// added by QtModifiersOf tells them apart.
int QtKeyOf(Key key) {
    int code = static_cast<int>(key);
    if (key == Key::KeypadPlus) return Qt::Key_Plus;
    if (key == Key::KeypadMinus) return Qt::Key_Minus;
    // Function keys are mapped by their distance from F1: F5 is 116, 4 past F1, and becomes
    // Qt::Key_F1 + 4.
    if (code >= static_cast<int>(Key::F1) && code <= static_cast<int>(Key::F12)) {
        return Qt::Key_F1 + (code - static_cast<int>(Key::F1));
    }
    for (const KeyPair& pair : kPairs) {
        if (pair.key == key) return pair.qt;
    }
    return code;  // letters and digits share their codes
}

// The text that goes with the key event, empty for keys that type nothing, such as the arrows.
// Shift only changes letters here: A gives "a" and Shift+A gives "A", but Shift+1 still gives "1".
QString TextOf(const KeyStroke& stroke) {
    int code = static_cast<int>(stroke.key);
    // With Ctrl or Alt held the stroke is a command, so it carries no text that a field could
    // insert.
    if ((stroke.modifiers & (kCtrl | kAlt)) != 0) return QString();
    if (stroke.key == Key::Space) return QStringLiteral(" ");
    if (stroke.key == Key::Enter) return QStringLiteral("\r");
    if (stroke.key == Key::Escape) return QString(QChar(27));
    if (stroke.key == Key::Backspace) return QStringLiteral("\b");
    if (stroke.key == Key::Tab) return QStringLiteral("\t");
    if (stroke.key == Key::KeypadPlus || stroke.key == Key::Plus) return QStringLiteral("+");
    if (stroke.key == Key::KeypadMinus || stroke.key == Key::Minus) return QStringLiteral("-");
    if (code >= 'A' && code <= 'Z') {
        QChar letter(code);
        return (stroke.modifiers & kShift) != 0 ? QString(letter) : QString(letter.toLower());
    }
    if (code >= '0' && code <= '9') return QString(QChar(code));
    return QString();
}

Qt::KeyboardModifiers QtModifiersOf(const KeyStroke& stroke) {
    Qt::KeyboardModifiers modifiers;
    if ((stroke.modifiers & kShift) != 0) modifiers |= Qt::ShiftModifier;
    if ((stroke.modifiers & kCtrl) != 0) modifiers |= Qt::ControlModifier;
    if ((stroke.modifiers & kAlt) != 0) modifiers |= Qt::AltModifier;
    if (stroke.key == Key::KeypadPlus || stroke.key == Key::KeypadMinus) {
        modifiers |= Qt::KeypadModifier;
    }
    return modifiers;
}

}  // namespace

// The reverse of QtKeyOf and QtModifiersOf. Modifiers other than Shift, Ctrl and Alt are dropped,
// and a key without a counterpart, such as Shift pressed alone, gives nullopt.
std::optional<KeyStroke> KeyFromQt(int qtKey, unsigned qtModifiers) {
    KeyStroke stroke;
    if ((qtModifiers & Qt::ShiftModifier) != 0) stroke.modifiers |= kShift;
    if ((qtModifiers & Qt::ControlModifier) != 0) stroke.modifiers |= kCtrl;
    if ((qtModifiers & Qt::AltModifier) != 0) stroke.modifiers |= kAlt;
    bool keypad = (qtModifiers & Qt::KeypadModifier) != 0;
    // These tests must come before the table, which would turn the keypad's plus and minus into
    // the main keyboard's. Other keypad keys lose the distinction: a keypad 5 becomes a plain '5'.
    if (keypad && qtKey == Qt::Key_Plus) return KeyStroke{Key::KeypadPlus, stroke.modifiers};
    if (keypad && qtKey == Qt::Key_Minus) return KeyStroke{Key::KeypadMinus, stroke.modifiers};
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return KeyStroke{static_cast<Key>(static_cast<int>(Key::F1) + qtKey - Qt::Key_F1),
                         stroke.modifiers};
    }
    // Qt reports a letter by its capital's code whatever the case, so 'a' and 'A' differ only in
    // the Shift modifier.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return KeyStroke{static_cast<Key>(qtKey), stroke.modifiers};
    }
    for (const KeyPair& pair : kPairs) {
        if (pair.qt == qtKey) return KeyStroke{pair.key, stroke.modifiers};
    }
    return std::nullopt;
}

void PressKey(QWidget* target, const KeyStroke& stroke) {
    if (target == nullptr) return;
    int qtKey = QtKeyOf(stroke.key);
    // When a shortcut takes the key, neither the press nor the release is sent, so the stroke does
    // not act twice.
    if (qt_sendShortcutOverrideEvent(target, 0, qtKey, QtModifiersOf(stroke), TextOf(stroke), false,
                                     1))
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey, QtModifiersOf(stroke), TextOf(stroke));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, QtModifiersOf(stroke), TextOf(stroke));
    QApplication::sendEvent(target, &release);
}

// Goes straight to the widget, without the shortcut step of PressKey. The key code is the
// capital's, but the text keeps the case: 'a' is sent as Key_A with the text "a". Even a capital
// carries no Shift modifier.
void TypeCharacter(QWidget* target, char16_t character) {
    if (target == nullptr) return;
    const QChar typed(character);
    const int qtKey = typed.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(typed));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(typed));
    QApplication::sendEvent(target, &release);
}

// Types UTF-8 text one UTF-16 unit at a time. An empty text succeeds without asking for a target.
bool TypeText(const std::function<QWidget*()>& target, const std::string& text) {
    for (const QChar character :
         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
        // The target is asked for again before each character, since the one before may have moved
        // the focus or closed a window. On failure, what was already typed stays typed.
        QWidget* widget = target();
        if (widget == nullptr) return false;
        TypeCharacter(widget, character.unicode());
    }
    return true;
}

}  // namespace wsys::detail
