/*
 * Turns key presses into command messages through tables of parsed key strokes. Registering parses
 * a template's key names into bindings kept under its name, loading copies these under a new
 * handle, and translating looks a key-down message up by that handle. Both maps last as long as
 * the process, and a template must be registered before it is loaded.
 */
#include "wsys/accel.h"

#include <map>

#include "wsys/menu.h"
#include "wsys/queue.h"

namespace wsys {
namespace {

struct Binding {
    KeyStroke stroke;
    int command = 0;
};

std::map<std::string, std::vector<Binding>>& Templates() {
    static std::map<std::string, std::vector<Binding>> templates;
    return templates;
}

std::map<AccelHandle, std::vector<Binding>>& Tables() {
    static std::map<AccelHandle, std::vector<Binding>> tables;
    return tables;
}

}  // namespace

bool RegisterAcceleratorTemplate(const AccelTemplate& table) {
    std::vector<Binding> bindings;
    for (const AccelEntry& entry : table.entries) {
        std::optional<KeyStroke> stroke = ParseKeyName(entry.key);
        if (!stroke) return false;
        bindings.push_back(Binding{*stroke, entry.command});
    }
    // Stored only once the whole table is read, so a bad key name leaves an earlier template of
    // the same name in place.
    Templates()[table.name] = std::move(bindings);
    return true;
}

AccelHandle LoadAccelerators(const std::string& name) {
    auto found = Templates().find(name);
    if (found == Templates().end() || Tables().size() >= 65535) return 0;
    // Tables are not removed, so size plus one is unused: the first handle is 1, and 0 means
    // failure.
    AccelHandle handle = static_cast<AccelHandle>(Tables().size() + 1);
    Tables()[handle] = found->second;
    return handle;
}

bool TranslateAccelerator(WindowHandle window, AccelHandle table, const Message& message) {
    if (message.kind != MessageKind::KeyDown && message.kind != MessageKind::SysKeyDown)
        return false;
    auto found = Tables().find(table);
    if (found == Tables().end()) return false;
    KeyStroke stroke{static_cast<Key>(message.wParam),
                     static_cast<unsigned>(message.lParam & 0xFF)};
    for (const Binding& binding : found->second) {
        if (binding.stroke != stroke) continue;
        // The menu's states are brought up to date before they decide, as opening it would.
        if (HasMenuCommand(GetMenu(window), binding.command))
            SendMessage(window, MessageKind::InitMenu);
        if (!IsCommandGreyed(GetMenu(window), binding.command)) {
            SendMessage(window, MessageKind::Command, binding.command,
                        static_cast<std::intptr_t>(Notify::Accelerator));
        }
        return true;
    }
    return false;
}

}  // namespace wsys
