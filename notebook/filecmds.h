#pragma once

#include <optional>
#include <string>

// New, Open, Save and Save As, and the question that guards every way of dropping changes.
namespace ovnb {

// Asks whether to save the changes, when there are any, and saves them on Yes. 1 to go on (the
// changes are saved or dropped; the current page's picture is released), 0 when the user
// cancelled.
int QuerySave();
// Opens the notebook of a typed name and shows its first page; 0 when it could not be opened.
int OpenNotebookCommand(const std::string& name);
// The save dialog until a valid name is given and, for an existing file, replacing it is
// confirmed: its full path, or nothing when cancelled.
std::optional<std::string> AskSaveName();

// "Orvandel Notebook - " and the notebook's file name, or "(untitled)".
void UpdateMainTitle();

void NewNotebook();
void OpenCommand();
void SaveCommand();
void SaveAsCommand();

}  // namespace ovnb
