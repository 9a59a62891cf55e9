/*
 * Keeps menus as plain data in a table of handles and builds the Qt menu bars and system menus
 * from it. Templates become items through CreateMenu and ToItem, which call each other for nested
 * popups; AddItem then makes an action for each item, and a chosen command returns to the owner
 * window as a posted message. Grey and check marks are copied onto existing actions by position,
 * so a change to the list of items has to be followed by a rebuild of the bars.
 */
#include "wsys/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <map>
#include <memory>

#include "wsys/detail.h"
#include "wsys/queue.h"

namespace wsys {
namespace {

// A non-zero popup makes this a popup item, and its command is then ignored. ToItem fills the
// fields by position, so their order matters.
struct Item {
    std::string text;
    int command = 0;
    bool separator = false;
    bool checked = false;
    bool grey = false;
    MenuHandle popup = 0;
};

struct MenuData {
    std::vector<Item> items;
};

std::map<MenuHandle, MenuData>& Menus() {
    static std::map<MenuHandle, MenuData> menus;
    return menus;
}

std::map<std::string, MenuTemplate>& Templates() {
    static std::map<std::string, MenuTemplate> templates;
    return templates;
}

// The handle given out last. The search for a free one goes on from here, so a freed handle is not
// reused until the numbers wrap round.
MenuHandle lastMenu = 0;

MenuData* FindMenu(MenuHandle menu) {
    auto found = Menus().find(menu);
    return found != Menus().end() ? &found->second : nullptr;
}

// Handles run from 1 to 65535 and then start again at 1, because 0 stands for no menu. The loop
// tries each number once and returns 0 when all are taken.
MenuHandle NewMenu() {
    for (int tries = 0; tries < 65535; ++tries) {
        lastMenu = static_cast<MenuHandle>(lastMenu == 65535 ? 1 : lastMenu + 1);
        if (!Menus().contains(lastMenu)) {
            // The empty entry reserves the handle at once; otherwise the popups that CreateMenu
            // makes next could be given the same one.
            Menus()[lastMenu] = MenuData{};
            return lastMenu;
        }
    }
    return 0;
}

// Popup items get a menu of their own under a new handle. A template with an empty popup list
// leaves the handle 0 and becomes an ordinary item.
Item ToItem(const MenuItemTemplate& form) {
    Item item{form.text, form.command, form.separator, form.checked, form.grey, 0};
    if (!form.popup.empty()) item.popup = CreateMenu(form.popup);
    return item;
}

// The item of the command in the menu or its popups, with whether a popup above it is greyed.
Item* FindCommand(MenuHandle menu, int command, bool* greyAbove = nullptr) {
    MenuData* data = FindMenu(menu);
    if (data == nullptr) return nullptr;
    // Searches depth first, and the first match in item order wins. The command of a popup item
    // itself is not compared.
    for (Item& item : data->items) {
        if (item.popup != 0) {
            if (Item* found = FindCommand(item.popup, command, greyAbove)) {
                // Set on the way back up, so a grey popup at any level above the command is
                // noticed. It is never set to false here: the caller has to start with false.
                if (greyAbove != nullptr && item.grey) *greyAbove = true;
                return found;
            }
        } else if (!item.separator && item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

void ShowItemStates(QWidget* container, MenuHandle menu);

// Shows the greyed and checked states of the items in place, so that a menu may change them
// while it is open (when it is about to show).
void ShowItemState(QAction* action, const Item& item) {
    action->setEnabled(!item.grey);
    if (item.popup != 0) return ShowItemStates(action->menu(), item.popup);
    if (item.separator) return;
    // An item is checkable only while it is checked. Qt toggles checkable actions on a click, and
    // this way a click cannot put a mark on an unchecked item.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
}

void ShowItemStates(QWidget* container, MenuHandle menu) {
    MenuData* data = FindMenu(menu);
    if (container == nullptr || data == nullptr) return;
    QList<QAction*> actions = container->actions();
    // Actions and items are matched by position. Separators have actions too, so the two lists
    // stay in step, and the shorter one ends the loop.
    for (qsizetype i = 0; i < actions.size() && static_cast<std::size_t>(i) < data->items.size();
         ++i)
        ShowItemState(actions[i], data->items[static_cast<std::size_t>(i)]);
}

// Shows the changed states in the menu bar of every top-level window.
void MenuChanged() {
    for (detail::WindowData* w : detail::WindowsInTreeOrder()) {
        if (w->parent == 0 && !w->dialog && w->menuBar != nullptr)
            ShowItemStates(w->menuBar, w->menu);
    }
}

// Structure changed (items added): every menu bar is built again.
void MenusRebuilt() {
    for (detail::WindowData* w : detail::WindowsInTreeOrder()) {
        if (w->parent == 0 && !w->dialog) detail::RebuildMenuBar(*w);
    }
}

void AddItems(QMenu* qmenu, MenuHandle menu, WindowHandle owner, MessageKind kind);

QAction* AddItem(QWidget* container, const Item& item, WindowHandle owner, MessageKind kind) {
    auto* action = new QAction(detail::ToQt(item.text), container);
    container->addAction(action);
    if (item.separator) {
        action->setSeparator(true);
        return action;
    }
    action->setEnabled(!item.grey);
    if (item.popup != 0) {
        auto* popup = new QMenu(container);
        AddItems(popup, item.popup, owner, kind);
        action->setMenu(popup);
        // The program sets the states of the items just before the popup shows.
        if (kind == MessageKind::Command) {
            // Only menus built for Command do this; the popups of a system menu send no InitMenu.
            QObject::connect(popup, &QMenu::aboutToShow,
                             [owner] { SendMessage(owner, MessageKind::InitMenu); });
        }
        return action;
    }
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    int command = item.command;
    // The values are copied, since the Item may move or vanish while the action lives. The message
    // is posted, not sent like InitMenu, because its handler may rebuild the bar and so delete
    // this very action.
    QObject::connect(action, &QAction::triggered, [owner, kind, command] {
        PostMessage(owner, kind, command, static_cast<std::intptr_t>(Notify::Clicked));
    });
    return action;
}

void AddItems(QMenu* qmenu, MenuHandle menu, WindowHandle owner, MessageKind kind) {
    if (MenuData* data = FindMenu(menu)) {
        for (const Item& item : data->items)
            AddItem(qmenu, item, owner, kind);
    }
}

// Lists a popup with the command -1 and its items right after it, each under the text of the popup
// that directly holds it. "&File" holding "&Open" with command 101 gives ("", -1, "&File") and
// then ("&File", 101, "&Open"). Separators have command 0 and no text.
void ListItems(MenuHandle menu, const std::string& popup, std::vector<MenuEntryView>& out) {
    MenuData* data = FindMenu(menu);
    if (data == nullptr) return;
    for (const Item& item : data->items) {
        if (item.popup != 0) {
            out.push_back(MenuEntryView{popup, -1, item.text, item.checked, item.grey});
            ListItems(item.popup, item.text, out);
        } else {
            out.push_back(MenuEntryView{popup, item.separator ? 0 : item.command,
                                        item.separator ? std::string() : item.text, item.checked,
                                        item.grey});
        }
    }
}

}  // namespace

namespace detail {

void RebuildMenuBar(WindowData& window) {
    QMenuBar* bar = window.menuBar;
    if (bar == nullptr) return;
    // A command chosen from the menu bar's keyboard mode (a menu closed with Esc, then another
    // opened) can rebuild the bar while it holds the focus: without its actions it would keep
    // the focus and swallow every key, so the window takes the focus back first.
    if (bar->hasFocus() && window.view != nullptr) window.view->setFocus();
    // QMenuBar::clear() takes the actions off the bar without deleting them, so the list is saved
    // first to delete them afterwards.
    QList<QAction*> oldActions = bar->actions();
    bar->clear();
    for (QAction* action : oldActions) {
        delete action->menu();  // its items and inner popups are its children
        delete action;
    }
    if (MenuData* data = FindMenu(window.menu)) {
        for (const Item& item : data->items)
            AddItem(bar, item, window.handle, MessageKind::Command);
    }
    // The button in the corner is made once and kept over rebuilds; only its menu is replaced.
    auto* systemButton = qobject_cast<QToolButton*>(bar->cornerWidget(Qt::TopLeftCorner));
    if (systemButton == nullptr) {
        systemButton = new QToolButton(bar);
        systemButton->setText(QStringLiteral("-"));
        systemButton->setPopupMode(QToolButton::InstantPopup);
        bar->setCornerWidget(systemButton, Qt::TopLeftCorner);
    }
    auto* systemMenu = new QMenu(systemButton);
    AddItems(systemMenu, window.systemMenu, window.handle, MessageKind::SysCommand);
    // QToolButton does not own the menu it is given, so without this each rebuild would leave the
    // old one behind as a child of the button.
    delete systemButton->menu();
    systemButton->setMenu(systemMenu);
    // The system button sits in the bar, so a window without a menu shows neither.
    bar->setVisible(window.menu != 0);
}

MenuHandle CreateSystemMenu() {
    return CreateMenu({
        MenuItem("&Restore", static_cast<int>(SysCommand::Restore)),
        MenuItem("&Move", static_cast<int>(SysCommand::Move)),
        MenuItem("&Size", static_cast<int>(SysCommand::Size)),
        MenuItem("Mi&nimize", static_cast<int>(SysCommand::Minimize)),
        MenuItem("Ma&ximize", static_cast<int>(SysCommand::Maximize)),
        MenuSeparator(),
        MenuItem("&Close\tAlt+F4", static_cast<int>(SysCommand::Close)),
    });
}

// Greys the system commands that make no sense in the window's present state. A maximized window,
// for example, is offered Restore and Minimize, but not Move, Size or Maximize.
void UpdateSystemMenu(WindowData& window, bool desktopMoves) {
    MenuData* data = FindMenu(window.systemMenu);
    if (data == nullptr) return;
    const bool normal = !window.minimized && !window.maximized;
    bool changed = false;
    for (Item& item : data->items) {
        bool offered = true;
        switch (static_cast<SysCommand>(item.command)) {
            case SysCommand::Restore:
                offered = !normal;
                break;
            case SysCommand::Move:
            case SysCommand::Size:
                offered = normal && desktopMoves;
                break;
            case SysCommand::Minimize:
                offered = !window.minimized;
                break;
            case SysCommand::Maximize:
                offered = window.minimized || !window.maximized;
                break;
            default:
                continue;  // Close, and the program's own items
        }
        // The new grey is !offered, so it differs from the old one exactly when grey equals
        // offered. This has to be tested before grey is overwritten.
        changed = changed || item.grey == offered;
        item.grey = !offered;
    }
    if (changed) RebuildMenuBar(window);
}

void DestroyMenuTree(MenuHandle menu) {
    MenuData* data = FindMenu(menu);
    if (data == nullptr) return;
    // The popup handles are copied out first, because erasing the menu destroys the items that
    // hold them.
    std::vector<MenuHandle> popups;
    for (const Item& item : data->items) {
        if (item.popup != 0) popups.push_back(item.popup);
    }
    Menus().erase(menu);
    for (MenuHandle popup : popups)
        DestroyMenuTree(popup);
}

}  // namespace detail

MenuItemTemplate MenuItem(std::string text, int command, bool checked, bool grey) {
    return MenuItemTemplate{std::move(text), command, {}, false, checked, grey};
}

MenuItemTemplate MenuPopup(std::string text, std::vector<MenuItemTemplate> items) {
    return MenuItemTemplate{std::move(text), 0, std::move(items), false, false, false};
}

MenuItemTemplate MenuSeparator() {
    return MenuItemTemplate{"", 0, {}, true, false, false};
}

// Registering a name again replaces its template; menus already loaded from it keep their items.
void RegisterMenuTemplate(const MenuTemplate& menu) {
    Templates()[menu.name] = menu;
}

// Each call makes a separate menu, so marks set in one loaded copy do not show in another. An
// unknown name gives 0.
MenuHandle LoadMenu(const std::string& name) {
    auto found = Templates().find(name);
    return found != Templates().end() ? CreateMenu(found->second.items) : 0;
}

MenuHandle CreateMenu(const std::vector<MenuItemTemplate>& items) {
    MenuHandle menu = NewMenu();
    if (menu == 0) return 0;
    std::vector<Item> built;
    for (const MenuItemTemplate& form : items)
        built.push_back(ToItem(form));
    // The items are stored only now, after their popups have been added to the same table.
    Menus()[menu].items = std::move(built);
    return menu;
}

// Only top-level windows that are not dialogs take a menu. The menu replaced is not destroyed, and
// 0 hides the bar.
bool SetMenu(WindowHandle window, MenuHandle menu) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr || w->parent != 0 || w->dialog) return false;
    w->menu = menu;
    detail::RebuildMenuBar(*w);
    return true;
}

MenuHandle GetMenu(WindowHandle window) {
    detail::WindowData* w = detail::Find(window);
    return w != nullptr ? w->menu : 0;
}

MenuHandle GetSystemMenu(WindowHandle window) {
    detail::WindowData* w = detail::Find(window);
    return w != nullptr ? w->systemMenu : 0;
}

bool AppendMenuItem(MenuHandle menu, const MenuItemTemplate& item) {
    if (FindMenu(menu) == nullptr) return false;
    Item built = ToItem(item);  // may create popups: look the menu up again after
    FindMenu(menu)->items.push_back(built);
    // The menu may be a popup inside some window's menu, so the bars are all rebuilt; MenuChanged
    // would not do, as it only updates actions that exist.
    MenusRebuilt();
    return true;
}

void DrawMenuBar(WindowHandle window) {
    if (detail::WindowData* w = detail::Find(window)) detail::RebuildMenuBar(*w);
}

// A command is searched for in the popups too, while a position counts from 0 in this menu alone,
// separators included. Popup items can therefore be greyed only by position. Returns 1 if the item
// was grey before, 0 if not, and -1 if there is none.
int EnableMenuItem(MenuHandle menu, int item, MenuBy by, bool enable) {
    Item* target = nullptr;
    if (by == MenuBy::Command) {
        target = FindCommand(menu, item);
    } else if (MenuData* data = FindMenu(menu);
               data != nullptr && item >= 0 &&
               static_cast<std::size_t>(item) < data->items.size()) {
        target = &data->items[static_cast<std::size_t>(item)];
    }
    if (target == nullptr) return -1;
    int previous = target->grey ? 1 : 0;
    target->grey = !enable;
    MenuChanged();
    return previous;
}

// Returns the earlier mark as 1 or 0, or -1 when neither the menu nor its popups have the command.
int CheckMenuItem(MenuHandle menu, int command, bool check) {
    Item* target = FindCommand(menu, command);
    if (target == nullptr) return -1;
    int previous = target->checked ? 1 : 0;
    target->checked = check;
    MenuChanged();
    return previous;
}

bool HasMenuCommand(MenuHandle menu, int command) {
    return FindCommand(menu, command) != nullptr;
}

// A command also counts as greyed when a popup leading to it is; an unknown command does not.
bool IsCommandGreyed(MenuHandle menu, int command) {
    bool greyAbove = false;
    Item* item = FindCommand(menu, command, &greyAbove);
    return item != nullptr && (item->grey || greyAbove);
}

std::vector<MenuEntryView> ListMenuEntries(WindowHandle window) {
    std::vector<MenuEntryView> entries;
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr) return entries;
    ListItems(w->menu, "", entries);
    // The system menu's entries follow the window's own, with "System" in place of a popup's text.
    ListItems(w->systemMenu, "System", entries);
    return entries;
}

}  // namespace wsys
