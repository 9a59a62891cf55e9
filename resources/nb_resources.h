#pragma once

#include <vector>

#include "resources/command_tables.h"
#include "resources/nb_commands.h"
#include "wsys/dialog.h"
#include "wsys/menu.h"

// The notebook's resources as data: its command names, menu, accelerator table and dialog
// templates, registered with the window system at start-up.
namespace ovnb {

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
inline constexpr const char* kAbortDialog = "10";
inline constexpr const char* kAutoDialDialog = "11";

// Controls of the file dialogs and of the one-line text dialogs.
inline constexpr int kFileNameField = 11;
inline constexpr int kDirectoryLabel = 10;
inline constexpr int kFileList = 12;
inline constexpr int kTextField = 4;
inline constexpr int kAboutPageCount = 4;
// The print job's box and the AutoDial dialog.
inline constexpr int kAbortFileName = 4;
inline constexpr int kDialNumberField = 4;
inline constexpr int kToneButton = 6;
inline constexpr int kPulseButton = 7;
inline constexpr int kCom1Button = 9;
inline constexpr int kCom2Button = 10;
inline constexpr int kFastButton = 12;
inline constexpr int kSlowButton = 13;

// The menu bar, its popups and their items.
wsys::MenuTemplate NotebookMenu();
void RegisterNotebookMenu();
void RegisterNotebookAccelerators();
void RegisterNotebookDialogs();
// Every dialog template of the notebook.
std::vector<wsys::DialogTemplate> NotebookDialogTemplates();

inline void RegisterNotebookResources() {
    ov::RegisterCommandNames(kCommands);
    RegisterNotebookMenu();
    RegisterNotebookAccelerators();
    RegisterNotebookDialogs();
}

}  // namespace ovnb
