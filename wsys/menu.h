#pragma once

#include <string>
#include <vector>

#include "wsys/types.h"

// Menus built from tables: popups, items with command numbers (texts with '&' mnemonics and a
// tab before the key name), separators, checked and greyed items; the system menu. Before a
// popup of the menu bar shows, its window gets InitMenu to set the items' states.
namespace wsys {

struct MenuItemTemplate {
    std::string text;
    int command = 0;
    std::vector<MenuItemTemplate> popup;  // not empty: the item opens this popup
    bool separator = false;
    bool checked = false;
    bool grey = false;
};

MenuItemTemplate MenuItem(std::string text, int command, bool checked = false, bool grey = false);
MenuItemTemplate MenuPopup(std::string text, std::vector<MenuItemTemplate> items);
MenuItemTemplate MenuSeparator();

struct MenuTemplate {
    std::string name;
    std::vector<MenuItemTemplate> items;
};

void RegisterMenuTemplate(const MenuTemplate& menu);
// A new menu from the named template; 0 when there is none.
MenuHandle LoadMenu(const std::string& name);
MenuHandle CreateMenu(const std::vector<MenuItemTemplate>& items);

bool SetMenu(WindowHandle window, MenuHandle menu);
MenuHandle GetMenu(WindowHandle window);
// The window menu with Restore, Move, Size, Minimize, Maximize and Close; the program may append
// its own items, which arrive as system commands.
MenuHandle GetSystemMenu(WindowHandle window);
bool AppendMenuItem(MenuHandle menu, const MenuItemTemplate& item);
// Shows the changed menu bar of the window.
void DrawMenuBar(WindowHandle window);

enum class MenuBy { Command, Position };
// Both return the previous state (1 greyed or checked, 0 not), or -1 when there is no such item.
// By command the item is looked for in the popups too.
int EnableMenuItem(MenuHandle menu, int item, MenuBy by, bool enable);
int CheckMenuItem(MenuHandle menu, int command, bool check);
// Whether the command's item, or a popup holding it, is greyed.
bool IsCommandGreyed(MenuHandle menu, int command);
bool HasMenuCommand(MenuHandle menu, int command);

// The menu bar, its popups and the system menu as a flat list, for tests and the driver.
// Popup headers have command -1; separators command 0 and an empty text.
struct MenuEntryView {
    std::string popup;  // the text of the popup holding the item; "" on the bar; "System"
    int command = 0;
    std::string text;
    bool checked = false;
    bool grey = false;
};
std::vector<MenuEntryView> ListMenuEntries(WindowHandle window);

}  // namespace wsys
