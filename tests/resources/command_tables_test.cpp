// The command tables agree with the menus and the keys of both programs: every item and key sends
// a command that has a name, every key is one the window system reads, and a key that a menu
// item names is its command's only named key and shows in that item.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "resources/nb_keys.h"
#include "resources/nb_resources.h"
#include "resources/ov_keys.h"
#include "resources/ov_resources.h"
#include "wsys/accel.h"
#include "wsys/commandnames.h"
#include "wsys/keys.h"
#include "wsys/menu.h"

namespace ov::test {
namespace {

struct KeyRow {
    std::string key;
    int command = 0;
    const char* menuText = nullptr;
    bool accelerator = true;
};

struct Program {
    const char* name;
    wsys::MenuTemplate menu;
    std::vector<KeyRow> keys;
    void (*registerNames)();
};

template <class Keys>
std::vector<KeyRow> Rows(const Keys& keys) {
    std::vector<KeyRow> rows;
    for (const auto& key : keys)
        rows.push_back({key.key, static_cast<int>(key.command), key.menuText, key.accelerator});
    return rows;
}

std::vector<Program> Programs() {
    return {
        {"ov", SchedulerMenu(), Rows(kSchedulerKeys), [] { RegisterCommandNames(kCommands); }},
        {"ovnb", ovnb::NotebookMenu(), Rows(ovnb::kNotebookKeys),
         [] { RegisterCommandNames(ovnb::kCommands); }},
    };
}

// The items that send commands, popups opened.
void CollectItems(const std::vector<wsys::MenuItemTemplate>& items,
                  std::vector<wsys::MenuItemTemplate>& out) {
    for (const wsys::MenuItemTemplate& item : items) {
        if (!item.popup.empty()) {
            CollectItems(item.popup, out);
        } else if (!item.separator) {
            out.push_back(item);
        }
    }
}

std::vector<wsys::MenuItemTemplate> CommandItems(const wsys::MenuTemplate& menu) {
    std::vector<wsys::MenuItemTemplate> items;
    CollectItems(menu.items, items);
    return items;
}

TEST(CommandTablesTest, EveryMenuItemAndKeySendsANamedCommand) {
    for (const Program& program : Programs()) {
        program.registerNames();
        for (const wsys::MenuItemTemplate& item : CommandItems(program.menu)) {
            const std::string name = wsys::CommandNameOfNumber(item.command);
            EXPECT_FALSE(name.empty()) << program.name << ": " << item.text;
            EXPECT_EQ(wsys::CommandNumberOfName(name), item.command)
                << program.name << ": " << name;
        }
        for (const KeyRow& key : program.keys)
            EXPECT_FALSE(wsys::CommandNameOfNumber(key.command).empty())
                << program.name << ": " << key.key;
    }
}

TEST(CommandTablesTest, EveryKeyIsOneTheWindowSystemReads) {
    for (const Program& program : Programs()) {
        for (const KeyRow& key : program.keys)
            EXPECT_TRUE(wsys::ParseKeyName(key.key)) << program.name << ": " << key.key;
        // A key it cannot read would leave the program without any accelerator.
        EXPECT_TRUE(wsys::RegisterAcceleratorTemplate(
            AcceleratorTable(std::string(program.name) + " keys", program.keys)))
            << program.name;
    }
}

// A menu item shows after its tab exactly the key that the key table names for its command.
TEST(CommandTablesTest, MenuItemsShowTheKeysTheKeyTableNames) {
    for (const Program& program : Programs()) {
        std::map<int, std::string> named;
        for (const KeyRow& key : program.keys) {
            if (key.menuText == nullptr) continue;
            EXPECT_FALSE(named.contains(key.command))
                << program.name << ": a second key named for " << key.key;
            named[key.command] = key.menuText;
        }
        std::map<int, int> itemsShowing;
        for (const wsys::MenuItemTemplate& item : CommandItems(program.menu)) {
            const std::size_t tab = item.text.find('\t');
            const std::string shown = tab == std::string::npos ? "" : item.text.substr(tab + 1);
            const auto key = named.find(item.command);
            EXPECT_EQ(shown, key == named.end() ? "" : key->second)
                << program.name << ": " << item.text;
            if (!shown.empty()) ++itemsShowing[item.command];
        }
        for (const auto& [command, text] : named)
            EXPECT_EQ(itemsShowing[command], 1) << program.name << ": no menu item shows " << text;
    }
}

}  // namespace
}  // namespace ov::test
