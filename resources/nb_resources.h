#pragma once

#include <vector>

#include "resources/nb_commands.h"
#include "wsys/dialog.h"

// The notebook's resources as data: its menu, accelerator table and dialog templates,
// registered with the window system at start-up.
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

// Controls of the file dialogs and of the one-line text dialogs.
inline constexpr int kFileNameField = 11;
inline constexpr int kDirectoryLabel = 10;
inline constexpr int kFileList = 12;
inline constexpr int kTextField = 4;
inline constexpr int kAboutPageCount = 4;

void RegisterNotebookMenu();
void RegisterNotebookAccelerators();
void RegisterNotebookDialogs();
// Every dialog template of the notebook.
std::vector<wsys::DialogTemplate> NotebookDialogTemplates();

inline void RegisterNotebookResources() {
    RegisterNotebookMenu();
    RegisterNotebookAccelerators();
    RegisterNotebookDialogs();
}

}  // namespace ovnb
