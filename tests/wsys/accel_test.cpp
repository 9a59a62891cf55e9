/*
 * Tests the way from a key to a command in stages: Qt's key and modifiers to a KeyStroke, key
 * names to strokes and back, the refusal of a bad table, and then whole key presses on a window.
 * The window tests share AcceleratorTest, whose Press sends one key through the message loop and
 * returns the command numbers, while `received` keeps the messages for closer checks.
 */
#include "wsys/accel.h"

#include <gtest/gtest.h>

#include <Qt>

#include "tests/wsys/fixture.h"
#include "wsys/detail.h"
#include "wsys/menu.h"

namespace wsys {
namespace {

// The keys a desktop reports for plus and minus: the main keyboard's keys (plus is shifted
// on many layouts, the =/+ key unshifted gives '=') apart from the keypad's.
TEST(KeysFromQt, MainKeyboardPlusAndMinusApartFromTheKeypad) {
    // Qt gives both pluses the same key code, and the keypad modifier alone tells them apart; it
    // selects the key and does not appear in the stroke, while shift does.
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        KeyStroke stroke;
    } cases[] = {
        {Qt::Key_Plus, Qt::ShiftModifier, {Key::Plus, kShift}},
        {Qt::Key_Plus, Qt::NoModifier, {Key::Plus, 0}},
        {Qt::Key_Equal, Qt::NoModifier, {Key::Plus, 0}},
        {Qt::Key_Minus, Qt::NoModifier, {Key::Minus, 0}},
        {Qt::Key_Plus, Qt::KeypadModifier, {Key::KeypadPlus, 0}},
        {Qt::Key_Minus, Qt::KeypadModifier, {Key::KeypadMinus, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::KeyFromQt(c.qtKey, static_cast<unsigned>(c.modifiers.toInt())), c.stroke)
            << c.qtKey;
    }
}

TEST(KeyNames, ParseAndName) {
    struct Case {
        const char* name;
        KeyStroke stroke;
        const char* canonical;
    };
    // The last column differs from the first where several spellings are read but one is written:
    // "PageDn" comes back as "PageDown", and modifiers get a fixed order, so "Alt+Shift+Space"
    // becomes "Shift+Alt+Space".
    const Case cases[] = {
        {"Ctrl+Right", {Key::Right, kCtrl}, "Ctrl+Right"},
        {"shift+insert", {Key::Insert, kShift}, "Shift+Insert"},
        {"F7", {static_cast<Key>(static_cast<int>(Key::F1) + 6), 0}, "F7"},
        {"Ctrl+F12", {Key::F12, kCtrl}, "Ctrl+F12"},
        {"Keypad+", {Key::KeypadPlus, 0}, "Keypad+"},
        {"Keypad-", {Key::KeypadMinus, 0}, "Keypad-"},
        {"+", {Key::Plus, 0}, "+"},
        {"Ctrl++", {Key::Plus, kCtrl}, "Ctrl++"},
        {"Esc", {Key::Escape, 0}, "Esc"},
        {"PageDn", {Key::PageDown, 0}, "PageDown"},
        {"a", {static_cast<Key>('A'), 0}, "A"},
        {"Alt+Shift+Space", {Key::Space, kShift | kAlt}, "Shift+Alt+Space"},
    };
    for (const Case& c : cases) {
        std::optional<KeyStroke> parsed = ParseKeyName(c.name);
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(*parsed, c.stroke) << c.name;
        EXPECT_EQ(KeyName(*parsed), c.canonical) << c.name;
    }
    // The '+' of "Ctrl+" is a separator with no key after it, whereas "Ctrl++" above names the
    // plus key. F0 and F13 have the form of function keys but a number out of range.
    for (const char* bad : {"", "F13", "F0", "Ctrl+", "Hyper+A", "AB"}) {
        EXPECT_FALSE(ParseKeyName(bad)) << bad;
    }
}

// One bad key refuses the whole table, the good F2 entry included, and loading it then gives the
// zero handle.
TEST(AcceleratorTables, ATableWithAnUnreadableKeyIsRefused) {
    EXPECT_FALSE(
        RegisterAcceleratorTemplate(AccelTemplate{"Broken", {{"F2", 53}, {"Ctrl+Hyper", 1}}}));
    EXPECT_EQ(LoadAccelerators("Broken"), 0);
}

class AcceleratorTest : public test::WindowTest {
  protected:
    // The table and the menu overlap only in part: 17, 18, 7 and 11 are in both, while 70, 20 and
    // 3 are in no menu. F12 and Print share command 3.
    void SetUp() override {
        ASSERT_TRUE(RegisterAcceleratorTemplate(AccelTemplate{
            "TestKeys",
            {{"Keypad+", 17},
             {"Keypad-", 18},
             {"+", 70},
             {"Ctrl+Up", 11},
             {"Up", 7},
             {"Insert", 20},
             {"F12", 3},
             {"Print", 3}},
        }));
        RegisterMenuTemplate(MenuTemplate{
            "TestMenu",
            {MenuPopup("&Select", {MenuItem("Next day\t+", 17), MenuItem("Prior day\t-", 18),
                                   MenuItem("Prior event\tUp", 7)}),
             MenuPopup("&Juggle", {MenuItem("Move event earlier in day\tCtrl+Up", 11)})},
        });
        main = MakeTopLevel();
        SetMenu(main, LoadMenu("TestMenu"));
        table = LoadAccelerators("TestKeys");
        ASSERT_NE(table, 0);
    }

    // Presses the key on the window's view, as the desktop would, and runs the classic loop
    // until the queue is idle: translate against the main window, else translate and dispatch.
    // Returns the commands that came.
    std::vector<std::intptr_t> Press(const char* name) {
        // Handles what is still queued before clearing, so that `received` afterwards holds only
        // what this key caused.
        ProcessUntilIdle();
        received.clear();
        detail::PressKey(detail::Find(main)->view, *ParseKeyName(name));
        // The quit posted once the queue is idle makes GetMessage return false, which ends the
        // loop.
        SetIdleHandler([] { PostQuitMessage(0); });
        Message message;
        while (GetMessage(message)) {
            // A translated key must not also be dispatched, or the window would get it as a key as
            // well.
            if (TranslateAccelerator(main, table, message)) continue;
            TranslateMessage(message);
            DispatchMessage(message);
        }
        SetIdleHandler(nullptr);
        std::vector<std::intptr_t> commands;
        for (const Message& m : received) {
            if (m.kind == MessageKind::Command) commands.push_back(m.wParam);
        }
        return commands;
    }

    WindowHandle main = 0;
    AccelHandle table = 0;
};

TEST_F(AcceleratorTest, KeysBecomeCommandsOfTheMainWindow) {
    EXPECT_EQ(Press("Keypad+"), std::vector<std::intptr_t>{17});
    EXPECT_EQ(Press("Keypad-"), std::vector<std::intptr_t>{18});
    // The main keyboard's plus is another key than the keypad's.
    EXPECT_EQ(Press("+"), std::vector<std::intptr_t>{70});
    EXPECT_EQ(Press("Ctrl+Up"), std::vector<std::intptr_t>{11});
    EXPECT_EQ(Press("Up"), std::vector<std::intptr_t>{7});
    EXPECT_EQ(Press("F12"), std::vector<std::intptr_t>{3});
    EXPECT_EQ(Press("Print"), std::vector<std::intptr_t>{3});
    // Modifiers must match exactly: the table has Up and Ctrl+Up but not Shift+Up.
    EXPECT_TRUE(Press("Shift+Up").empty());
    Press("Keypad+");
    EXPECT_EQ(received.back().lParam, static_cast<std::intptr_t>(Notify::Accelerator));
}

TEST_F(AcceleratorTest, TheWindowSetsItsMenuStatesBeforeAKeyOfTheMenuCounts) {
    bool nextDayAllowed = false;
    // Item 17 is greyed or allowed only when InitMenu arrives, so the presses below show that this
    // message comes before the key is judged.
    handler = [&](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind == MessageKind::InitMenu)
            EnableMenuItem(GetMenu(main), 17, MenuBy::Command, nextDayAllowed);
        return std::nullopt;
    };
    EXPECT_TRUE(Press("Keypad+").empty());
    nextDayAllowed = true;
    EXPECT_EQ(Press("Keypad+"), std::vector<std::intptr_t>{17});
    // Press clears `received`, so this counts the last press alone.
    EXPECT_EQ(Count(main, MessageKind::InitMenu), 1);
    Press("Insert");  // in the table, not in the menu
    EXPECT_EQ(Count(main, MessageKind::InitMenu), 0);
}

TEST_F(AcceleratorTest, GreyedCommandsAreSwallowed) {
    MenuHandle menu = GetMenu(main);
    EnableMenuItem(menu, 17, MenuBy::Command, false);
    // Positions count from 0, so 1 is the second popup, and greying it also blocks command 11
    // inside it.
    EnableMenuItem(menu, 1, MenuBy::Position, false);  // the Juggle popup as a whole
    EXPECT_TRUE(Press("Keypad+").empty());
    EXPECT_TRUE(Press("Ctrl+Up").empty());
    EXPECT_EQ(Press("Keypad-"), std::vector<std::intptr_t>{18});
    // Swallowed keys are not dispatched as keys either.
    EXPECT_EQ(Count(main, MessageKind::KeyDown), 0);
}

TEST_F(AcceleratorTest, UntranslatedKeysArriveWithTheirCharacter) {
    EXPECT_TRUE(Press("A").empty());
    ASSERT_EQ(Count(main, MessageKind::KeyDown), 1);
    // KeyDown carries the key, 'A', and Char the character typed, lower-case as no shift was held.
    EXPECT_EQ(received[0].wParam, 'A');
    ASSERT_EQ(Count(main, MessageKind::Char), 1);
    EXPECT_EQ(received[1].wParam, 'a');

    // Punctuation has no virtual key here, but still types its character.
    received.clear();
    detail::TypeCharacter(detail::Find(main)->view, '.');
    ProcessUntilIdle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].kind, MessageKind::Char);
    EXPECT_EQ(received[0].wParam, '.');
}

}  // namespace
}  // namespace wsys
