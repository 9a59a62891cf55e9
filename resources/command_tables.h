#pragma once

#include <string>
#include <vector>

#include "wsys/accel.h"
#include "wsys/commandnames.h"

// What the two programs' command and key tables share: a key table gives each key its command
// and, for the one key that a command's menu item names after a tab, the text the menu shows,
// so that the menu's key texts are never written apart from the keys.
namespace ov {

template <class Command>
struct KeyBinding {
    const char* key;  // as wsys/keys.h reads it: "Ctrl+Up", "Keypad+", "F12"
    Command command;
    const char* menuText;  // the key as its command's menu item names it; nullptr: not named
    bool accelerator;      // false: a key that the window with the focus handles itself
};

// An accelerator that no menu item names.
template <class Command>
constexpr KeyBinding<Command> Key(const char* key, Command command) {
    return {key, command, nullptr, true};
}

// An accelerator that its command's menu item names: as `shown`, or as the key's own name.
template <class Command>
constexpr KeyBinding<Command> MenuKey(const char* key, Command command,
                                      const char* shown = nullptr) {
    return {key, command, shown != nullptr ? shown : key, true};
}

// A key of the window with the focus (an edit field's Shift+Del) that does what the command
// does: its menu item names it, but it is no accelerator.
template <class Command>
constexpr KeyBinding<Command> WindowKey(const char* key, Command command, const char* shown) {
    return {key, command, shown, false};
}

// The accelerators of a key table.
template <class Keys>
wsys::AccelTemplate AcceleratorTable(std::string name, const Keys& keys) {
    wsys::AccelTemplate table{std::move(name), {}};
    for (const auto& key : keys) {
        if (key.accelerator) table.entries.push_back({key.key, static_cast<int>(key.command)});
    }
    return table;
}

// A menu item's text: `text`, then a tab and the key that the table names for the command.
template <class Keys, class Command>
std::string MenuItemText(std::string text, Command command, const Keys& keys) {
    for (const auto& key : keys) {
        if (key.command == command && key.menuText != nullptr) return text + "\t" + key.menuText;
    }
    return text;
}

// Makes the commands known to the automation driver by their names (CommandName of each).
template <class Commands>
void RegisterCommandNames(const Commands& commands) {
    std::vector<wsys::NamedCommand> named;
    for (auto command : commands)
        named.push_back({static_cast<int>(command), std::string(CommandName(command))});
    wsys::RegisterCommandNames(std::move(named));
}

}  // namespace ov
