#pragma once

#include <string_view>

// The notebook's command table: each command's name and the number that its menu items and
// keys send to its main window. A new command is a line here, its menu item in nb_menu.cpp
// and/or its key in nb_keys.h, and its case in DispatchCommand (notebook/dispatch.cpp). The
// name is the one the code, the tests and the automation driver (`command PictureMode`) use.
#define OV_NOTEBOOK_COMMANDS(X)                                    \
    X(ImportBinary, 99)                                            \
    X(About, 100)                                                  \
    X(New, 101)                                                    \
    X(Open, 102)                                                   \
    X(Save, 103)                                                   \
    X(SaveAs, 104)                                                 \
    X(PrintOne, 105)                                               \
    X(PrintAll, 106)                                               \
    X(Merge, 107) /* also "Import Cardfile": the same operation */ \
    X(Exit, 108)                                                   \
    X(ImportText, 109)                                             \
    X(ImportDatabase, 110)                                         \
    X(Title, 111)                                                  \
    X(Cut, 113)                                                    \
    X(Copy, 114)                                                   \
    X(Paste, 115)                                                  \
    X(TextMode, 116)                                               \
    X(PictureMode, 117)                                            \
    X(Undo, 118)                                                   \
    X(Add, 121)                                                    \
    X(DeletePage, 122)                                             \
    X(AutoDial, 124)                                               \
    X(SearchTitles, 131)                                           \
    X(SearchNotes, 132)                                            \
    X(SearchAgain, 133)                                            \
    X(PriorPage, 134)                                              \
    X(NextPage, 135)                                               \
    X(PrinterSetup, 136)                                           \
    X(HelpContents, 140) /* the user's manual */                   \
    X(HelpKeys, 141)     /* the manual's keys */

namespace ovnb {

enum class Command : int {
#define OV_COMMAND_NUMBER(name, number) name = number,
    OV_NOTEBOOK_COMMANDS(OV_COMMAND_NUMBER)
#undef OV_COMMAND_NUMBER
};

// Every command, in the table's order.
inline constexpr Command kCommands[] = {
#define OV_COMMAND_ITEM(name, number) Command::name,
    OV_NOTEBOOK_COMMANDS(OV_COMMAND_ITEM)
#undef OV_COMMAND_ITEM
};

constexpr int Id(Command command) {
    return static_cast<int>(command);
}

// "PictureMode" for Command::PictureMode; empty for a number that is no command.
constexpr std::string_view CommandName(Command command) {
    switch (command) {
#define OV_COMMAND_NAME(name, number) \
    case Command::name:               \
        return #name;
        OV_NOTEBOOK_COMMANDS(OV_COMMAND_NAME)
#undef OV_COMMAND_NAME
    }
    return {};
}

}  // namespace ovnb
