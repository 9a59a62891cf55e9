#pragma once

// The notebook's command table: the numbers that its menu items and accelerator keys send to
// its main window. A new command is a name here, its menu item or key in nb_menu.cpp or
// nb_accel.cpp, and its case in DispatchCommand (notebook/dispatch.cpp).
namespace ovnb {

enum class Command : int {
    ImportBinary = 99,
    About = 100,
    New = 101,
    Open = 102,
    Save = 103,
    SaveAs = 104,
    PrintOne = 105,
    PrintAll = 106,
    Merge = 107,  // also "Import Cardfile": the same operation
    Exit = 108,
    ImportText = 109,
    ImportDatabase = 110,
    Title = 111,
    Cut = 113,
    Copy = 114,
    Paste = 115,
    TextMode = 116,
    PictureMode = 117,
    Undo = 118,
    Add = 121,
    DeletePage = 122,
    AutoDial = 124,
    SearchTitles = 131,
    SearchNotes = 132,
    SearchAgain = 133,
    PriorPage = 134,
    NextPage = 135,
};

constexpr int Id(Command command) {
    return static_cast<int>(command);
}

}  // namespace ovnb
