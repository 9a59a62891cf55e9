/*
 * Checks that a registered menu template becomes both a list of entries and a Qt menu bar, and
 * that the two follow later changes. MenuTest sets the template on a fresh window; the tests
 * change items by command or position, then read the entries through the wsys calls and the
 * actions through the window's own data. Actions are triggered directly, and what they send shows
 * up in the fixture's received messages.
 */
#include "wsys/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "tests/wsys/fixture.h"
#include "wsys/detail.h"

namespace wsys {
namespace {

class MenuTest : public test::WindowTest {
  protected:
    void SetUp() override {
        // The flags after a command are checked, then grey: 31 starts checked and 41 starts grey.
        RegisterMenuTemplate(MenuTemplate{
            "TestMenu",
            {MenuPopup("&File", {MenuItem("Prin&t selected schedule", 3), MenuSeparator(),
                                 MenuItem("E&xit", 25)}),
             MenuPopup("&Select", {MenuItem("Next day\t+", 17)}),
             MenuPopup("Sche&dules", {MenuItem("&Single schedule", 31, true),
                                      MenuItem("Number of schedules", 41, false, true)}),
             MenuItem("&Calendar", 51)},
        });
        main = MakeTopLevel();
        ASSERT_TRUE(SetMenu(main, LoadMenu("TestMenu")));
    }

    MenuEntryView Entry(int command) {
        for (const MenuEntryView& entry : ListMenuEntries(main)) {
            if (entry.command == command) return entry;
        }
        // A missing item fails the test but does not stop it; the caller gets an empty entry. Look
        // up real commands only: popups carry -1 and separators 0, so those would match the first
        // of several.
        ADD_FAILURE() << "no item " << command;
        return {};
    }

    QMenuBar* Bar() { return detail::Find(main)->menuBar; }

    WindowHandle main = 0;
};

TEST_F(MenuTest, TemplateBecomesTheListedMenuAndTheRealMenuBar) {
    std::vector<MenuEntryView> entries = ListMenuEntries(main);
    ASSERT_GE(entries.size(), 9u);
    EXPECT_EQ(entries[0].text, "&File");
    EXPECT_EQ(entries[0].command, -1);
    EXPECT_EQ(entries[1].popup, "&File");
    EXPECT_EQ(entries[2].command, 0);  // the separator
    EXPECT_TRUE(Entry(31).checked);
    EXPECT_TRUE(Entry(41).grey);
    EXPECT_EQ(Entry(51).popup, "");
    EXPECT_EQ(Entry(17).text, "Next day\t+");

    QList<QAction*> top = Bar()->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), "&File");
    ASSERT_NE(top[0]->menu(), nullptr);
    EXPECT_EQ(top[0]->menu()->actions().size(), 3);
    EXPECT_TRUE(top[0]->menu()->actions()[1]->isSeparator());
}

TEST_F(MenuTest, EnableAndCheckReturnThePreviousState) {
    MenuHandle menu = GetMenu(main);
    // The result is the state before the call: 0 for enabled, 1 for grey, -1 for no such item. The
    // same call twice therefore gives 0 and then 1.
    EXPECT_EQ(EnableMenuItem(menu, 17, MenuBy::Command, false), 0);
    EXPECT_EQ(EnableMenuItem(menu, 17, MenuBy::Command, false), 1);
    EXPECT_TRUE(Entry(17).grey);
    EXPECT_EQ(EnableMenuItem(menu, 1, MenuBy::Position, false), 0);  // the Select popup
    EXPECT_FALSE(Bar()->actions()[1]->isEnabled());
    EXPECT_EQ(EnableMenuItem(menu, 99, MenuBy::Command, false), -1);
    EXPECT_EQ(EnableMenuItem(menu, 9, MenuBy::Position, false), -1);

    EXPECT_EQ(CheckMenuItem(menu, 31, false), 1);
    EXPECT_FALSE(Entry(31).checked);
    EXPECT_EQ(CheckMenuItem(menu, 99, true), -1);
}

TEST_F(MenuTest, ChosenItemsArriveAsCommandsAndTheAddedSystemItemAsSystemCommand) {
    MenuHandle system = GetSystemMenu(main);
    ASSERT_TRUE(AppendMenuItem(system, MenuSeparator()));
    ASSERT_TRUE(AppendMenuItem(system, MenuItem("About", 100)));
    std::vector<MenuEntryView> entries = ListMenuEntries(main);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.back().popup, "System");
    EXPECT_EQ(entries.back().text, "About");
    EXPECT_EQ(entries[entries.size() - 2].command, 0);

    ProcessUntilIdle();
    // What arrived while the window was set up must not count among the two messages expected.
    received.clear();
    Bar()->actions()[3]->trigger();  // &Calendar on the bar
    // The system menu hangs from a tool button in the bar's left corner, apart from the bar's own
    // actions; the item appended last is its last action.
    QMenu* systemMenu = static_cast<QToolButton*>(Bar()->cornerWidget(Qt::TopLeftCorner))->menu();
    systemMenu->actions().back()->trigger();
    ProcessUntilIdle();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].kind, MessageKind::Command);
    EXPECT_EQ(received[0].wParam, 51);
    EXPECT_EQ(received[1].kind, MessageKind::SysCommand);
    EXPECT_EQ(received[1].wParam, 100);
}

// A command chosen through the bar's keyboard mode may rebuild the bar while it has the focus:
// the window must get the keys again, not a bar whose actions are gone.
TEST_F(MenuTest, RebuildingTheBarItHoldsTheFocusGivesTheFocusBackToTheWindow) {
    detail::WindowData* window = detail::Find(main);
    // The bar can hold the keyboard focus only in an active window, so the window is activated
    // first.
    window->host->activateWindow();
    Bar()->setFocus(Qt::MenuBarFocusReason);
    ProcessUntilIdle();
    ASSERT_TRUE(Bar()->hasFocus());
    DrawMenuBar(main);
    ProcessUntilIdle();
    EXPECT_TRUE(window->view->hasFocus());
}

}  // namespace
}  // namespace wsys
