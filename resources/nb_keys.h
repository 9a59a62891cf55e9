#pragma once

#include "resources/command_tables.h"
#include "resources/nb_commands.h"

namespace ovnb {

using ov::KeyBinding;

// The notebook's keys, its accelerator table. PgUp, PgDn, Shift+Del and Shift+Ins are keys of
// the page window, which its menu names.
inline constexpr KeyBinding<Command> kNotebookKeys[] = {
    ov::MenuKey("Ctrl+Insert", Command::Copy, "Ctrl+Ins"),
    ov::MenuKey("F3", Command::SearchAgain),
    ov::MenuKey("F4", Command::SearchTitles),
    ov::Key("F5", Command::AutoDial),
    ov::MenuKey("F6", Command::Title),
    ov::Key("F7", Command::Add),
    ov::MenuKey("Alt+Backspace", Command::Undo, "Alt+BkSp"),
    ov::MenuKey("F1", Command::HelpContents),
    ov::WindowKey("PageUp", Command::PriorPage, "PgUp"),
    ov::WindowKey("PageDown", Command::NextPage, "PgDn"),
    ov::WindowKey("Shift+Delete", Command::Cut, "Shift+Del"),
    ov::WindowKey("Shift+Insert", Command::Paste, "Shift+Ins"),
};

}  // namespace ovnb
