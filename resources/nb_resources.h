#pragma once

// The notebook's resources as data: its menu, accelerator table and dialog templates,
// registered with the window system at start-up, and the numbers of its commands.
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

inline constexpr const char* kNotebookMenu = "NotebookMenu";
inline constexpr const char* kNotebookAccelerators = "NotebookAccelerators";

// Dialog templates, named by their numbers.
inline constexpr const char* kOpenDialog = "1";
inline constexpr const char* kSaveDialog = "2";
inline constexpr const char* kTitleDialog = "3";
inline constexpr const char* kNewTitleDialog = "5";
inline constexpr const char* kMergeDialog = "6";
inline constexpr const char* kSearchTitlesDialog = "7";
inline constexpr const char* kSearchNotesDialog = "8";
inline constexpr const char* kAboutDialog = "9";

// Controls of the file dialogs and of the one-line text dialogs.
inline constexpr int kFileNameField = 11;
inline constexpr int kDirectoryLabel = 10;
inline constexpr int kFileList = 12;
inline constexpr int kTextField = 4;
inline constexpr int kAboutPageCount = 4;

void RegisterNotebookMenu();
void RegisterNotebookAccelerators();
void RegisterNotebookDialogs();

inline void RegisterNotebookResources() {
    RegisterNotebookMenu();
    RegisterNotebookAccelerators();
    RegisterNotebookDialogs();
}

}  // namespace ovnb
