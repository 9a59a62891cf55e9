#pragma once

#include <string>
#include <vector>

#include "wsys/keys.h"
#include "wsys/types.h"

// Accelerator tables: keys (by name, see keys.h) that become command messages before dispatch.
namespace wsys {

struct AccelEntry {
    std::string key;  // "Ctrl+Up", "Keypad+", "F12"
    int command = 0;
};

struct AccelTemplate {
    std::string name;
    std::vector<AccelEntry> entries;
};

// False when a key name of the table cannot be read (the table is then not registered).
bool RegisterAcceleratorTemplate(const AccelTemplate& table);
AccelHandle LoadAccelerators(const std::string& name);

// A key-down message whose key is in the table becomes a command message sent to `window`;
// returns true then. A command whose menu item (or its popup) is greyed is swallowed: true,
// but nothing is sent.
bool TranslateAccelerator(WindowHandle window, AccelHandle table, const Message& message);

}  // namespace wsys
